#ifndef PARVANE_VANTLER_INPUTSET_H
#define PARVANE_VANTLER_INPUTSET_H

#include "vantler/TraceSet.h"

#include <QStringList>

#include <memory>

// Files read from one folder at most: beyond it the rest are named in a message and left out.
constexpr int kMaxFolderFiles = 10000;

// Reads what vantler is given: a wfdisc table (one file that is not miniSEED), or miniSEED
// files and folders (every miniSEED file within a folder, an SDS archive included), all shown
// together. Never writes, never throws.
std::shared_ptr<TraceSet> loadInputs(const QStringList& inputs, const LoadOptions& options = {});

#endif
