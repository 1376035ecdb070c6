#ifndef PARVANE_CATALOGUE_CNRTSSTAINFO_H
#define PARVANE_CATALOGUE_CNRTSSTAINFO_H

#include <QList>
#include <QString>

class CNRTSCHANINFO;

// One station of the catalogue: its code, its channels in ascending order of channel code
// (owned), and whether the operator marked it.
class CNRTSSTAINFO {
public:
    CNRTSSTAINFO(const QString& name, bool selected);
    virtual ~CNRTSSTAINFO();
    CNRTSSTAINFO(const CNRTSSTAINFO&) = delete;
    CNRTSSTAINFO& operator=(const CNRTSSTAINFO&) = delete;

    // Creates the channel and inserts it after every channel whose code is not greater, so
    // streams of one channel code keep the order they were added in. Does not check for
    // duplicates (CNRTSINFO::AddChannel does). Returns the new channel, owned by the station.
    CNRTSCHANINFO* AddChannel(const QString& name, const QString& lcode, double sps, int selected);

    // The first channel whose code and location code both equal the arguments, or null.
    CNRTSCHANINFO* FindChannel(const QString& name, const QString& lcode) const;

    QString name;                   // station code as the server gave it; case-sensitive
    QList<CNRTSCHANINFO*> channels; // owned
    bool selected;
};

#endif
