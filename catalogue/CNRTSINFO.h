#ifndef PARVANE_CATALOGUE_CNRTSINFO_H
#define PARVANE_CATALOGUE_CNRTSINFO_H

#include <QList>
#include <QString>

class CNRTSSTAINFO;
struct ServerRecord;
struct SettingsFault;

// The catalogue of one server: its stations in ascending order of station code, each with its
// channels. Owns every station and channel.
class CNRTSINFO {
public:
    CNRTSINFO();
    // A copy holds the same stations, channels, rates and flags, in the same order; the data
    // times are not copied (tbeg and tend are -1). Stations without channels are not copied.
    CNRTSINFO(const CNRTSINFO& other);
    CNRTSINFO& operator=(const CNRTSINFO& other);
    virtual ~CNRTSINFO();

    // Destroys every station and channel.
    void Clear();

    // The first station whose code equals code (case-sensitive), or null.
    CNRTSSTAINFO* FindStation(const QString& code) const;

    // Adds channel (chan, lcode) with rate sps and flag chanSelected to station sta, creating the
    // station with flag staSelected when it is missing. A stream that is already there is left
    // exactly as it was (the first occurrence wins). An empty location code is stored as two
    // blanks.
    void AddChannel(const QString& sta, const QString& chan, const QString& lcode, double sps,
                    bool staSelected, int chanSelected);

    // Writes to "./Parvane.ini" the whole catalogue (unless selectionOnly) and then the
    // selection as the selection of `server`, and moves the configuration, server list and window
    // sections to the front of the file. Data times are not saved. False when the file could not
    // be written (it is then kept as it was); `fault`, when given, then tells why.
    // (CatalogueSettings.cpp)
    bool SaveToSettings(const ServerRecord& server, bool selectionOnly,
                        SettingsFault* fault = nullptr) const;

    // Reads "./Parvane.ini": whole rebuilds the catalogue from the saved one (`server` takes no
    // part then); otherwise the stations and channels of `server`'s saved selection that this
    // catalogue holds are marked (flags are only set). Never writes. (CatalogueSettings.cpp)
    void RestoreFromSettings(const ServerRecord& server, bool whole);

    QList<CNRTSSTAINFO*> stations; // owned
};

#endif
