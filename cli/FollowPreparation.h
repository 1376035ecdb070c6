// How a live session keeps an SDS archive, as parvane-cli follow and serve --archive do: each
// channel's stream, what the archive's index holds of it, and where the session resumes.
#pragma once

#include "cli/CliArchiveStreams.h"
#include "cli/FollowArchive.h"
#include "jobs/ArchiveSync.h"
#include "live/LiveSession.h"

#include <QString>

#include <vector>

// A channel to keep: its stream and what the archive holds of it.
struct FollowTarget {
    ArchiveStream stream;
    LiveStream live;
    ArchiveStreamPlan plan;
};

// The target of a channel the selectors chose.
FollowTarget followTarget(const SelectedStream& selected);

// "STA.CHN.LOC" ("--" for no location) as a live session's selector.
std::string followSelector(const LiveStream& live);

// Reads what the archive at root holds of each target from its index (repairing cut records,
// naming refused day files under command's name), adds the targets it can keep to archive, and
// to options their selectors, sample intervals and where each resumes (after the last sample
// the archive holds). A target whose plan names a problem is said and left out. False after a
// failure of the database was said.
bool prepareFollowTargets(const char* command, const QString& root, ArchiveBooks* books,
                          std::vector<FollowTarget>& targets, FollowArchive* archive,
                          LiveOptions* options);
