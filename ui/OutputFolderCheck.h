#ifndef PARVANE_UI_OUTPUTFOLDERCHECK_H
#define PARVANE_UI_OUTPUTFOLDERCHECK_H

#include <QString>

class QWidget;
class UserPrompts;

// The check of the folder a retrieval is to write into, made when the operator chooses it
// (the wfdisc table's folder, or the folder of the miniSEED files), so that the retrieval never
// starts on a folder it cannot write into. A folder that does not exist is created when the
// operator agrees (a Yes/No question through the prompts); one that cannot be created, is no
// folder or cannot be written is refused with a message naming it and the system's reason, in
// the language installed. True when the folder is there and writable.
bool checkOutputFolder(QWidget* parent, UserPrompts& prompts, const QString& folder);

#endif
