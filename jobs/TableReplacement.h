#ifndef PARVANE_JOBS_TABLEREPLACEMENT_H
#define PARVANE_JOBS_TABLEREPLACEMENT_H

#include "jobs/OutputFolder.h"

#include <QList>
#include <QSet>
#include <QString>

class CWfdisc;

// A wfdisc table and its data files written as one change of the output folder, with the folder
// locked throughout: the rows go to a staged table that is renamed over the table only when the
// whole conversion has succeeded, so a table under its own name is always whole and a failure
// leaves the old one as it was.
//
// Replacing a table: a data file that no other table of the folder describes is written afresh
// under a staged name and renamed over the old one after the table; data files only the old
// table described and this run does not write are removed. A data file that another table
// describes is appended to, so its rows keep their bytes.
class TableReplacement {
public:
    TableReplacement(const OutputFolder& folder, const QString& table);

    // Before anything is written: notes whether a table is replaced, makes the staged table
    // (empty) and stages the writers' data files as above. False with *error ("<path>:
    // <reason>") when the staged table cannot be made.
    bool prepare(const QList<CWfdisc*>& writers, QString* error);
    // The file the rows go to until commit.
    const QString& stagedTable() const { return m_staged; }
    // True when a table of that name was there before.
    bool replacing() const { return m_replacing; }

    // Renames the staged table over the table, then each staged data file over its data file,
    // then removes the data files only the old table described that no writer wrote. False
    // with *error when the table cannot be renamed: nothing has changed then (call discard).
    bool commit(const QList<CWfdisc*>& writers, QString* error);
    // Takes back everything the writers and the staged table hold (CWfdisc::rollBack).
    void discard(const QList<CWfdisc*>& writers);

private:
    // The data files (absolute paths) the rows of the wfdisc table at path name.
    QSet<QString> describedFiles(const QString& path) const;
    // The data files the other tables of the folder describe (every "*.wfdisc" but this one).
    QSet<QString> usedElsewhere() const;
    QString dataPath(const QString& name) const;

    OutputFolder m_folder;
    QString m_table;
    QString m_staged;
    bool m_replacing = false;
    QSet<QString> m_oldFiles; // described by the old table and by no other
};

#endif
