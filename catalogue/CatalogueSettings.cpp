// Saving the catalogue and each server's selection to the settings file, and reading them back.
//
// The whole catalogue lives in "-STATIONS-" (N, STATION<i>) and one section per station
// (Selected, N, CH<j>, CH<j>.LCODE, CH<j>.SpS, CH<j>.Selected). A server's selection lives in
// "-STATIONS-_<server key>" (STATION<c>, N) and "<station>_<server key>" (CH<k>, CH<k>.LCODE,
// N). Keys are written in upper case and read in lower case; the store matches them without
// regard to case. Codes are stored as SettingsCodes.h describes. Nothing is ever removed:
// numbered keys beyond a new count stay in the file and are not read.
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/SettingsCodes.h"

#include "config/AppConfig.h"
#include "settings/QNSettings.h"

namespace {

const char kStations[] = "-STATIONS-";

// The two blanks of a stream without a location code are stored as an empty text.
const QString kNoLocation = QStringLiteral("  ");

// Sections moved to the front of the file by every save; the last one moved ends up first.
const char* const kFrontSections[] = {"WINDOW", "IDA SERVERS", "-CONFIG-"};

QString stationsSection() {
    return QString::fromLatin1(kStations);
}

QString selectionSection(const QString& serverKey) {
    return stationsSection() + u'_' + serverKey;
}

QString numbered(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QString::number(i);
}

QString locationText(const QString& lcode) {
    return lcode == kNoLocation ? QString() : settingsText(lcode);
}

QString locationFromText(const QVariant& stored) {
    const QString text = stored.toString().trimmed();
    return text.isEmpty() ? kNoLocation : codeFromSettings(text);
}

// CH<k> and CH<k>.LCODE of one stream, in the current group.
void writeStream(QNSettings& store, const QString& key, const CNRTSCHANINFO& channel) {
    store.setValue(key, settingsText(channel.name));
    store.setValue(key + QStringLiteral(".LCODE"), locationText(channel.lcode));
}

void writeStation(QNSettings& store, const CNRTSSTAINFO& station) {
    store.beginGroup(settingsStationName(station.name));
    store.setValue(QStringLiteral("Selected"), station.selected ? 1 : 0);
    store.setValue(QStringLiteral("N"), static_cast<int>(station.channels.size()));
    for (int j = 0; j < station.channels.size(); ++j) {
        const CNRTSCHANINFO& channel = *station.channels[j];
        const QString key = numbered("CH", j);
        writeStream(store, key, channel);
        store.setValue(key + QStringLiteral(".SpS"), channel.sps);
        store.setValue(key + QStringLiteral(".Selected"), channel.selected);
    }
    store.endGroup();
}

void writeCatalogue(QNSettings& store, const CNRTSINFO& catalogue) {
    const QString list = stationsSection() + u'/';
    store.setValue(list + u'N', static_cast<int>(catalogue.stations.size()));
    for (int i = 0; i < catalogue.stations.size(); ++i) {
        const CNRTSSTAINFO& station = *catalogue.stations[i];
        store.setValue(list + numbered("STATION", i), settingsStationName(station.name));
        writeStation(store, station);
    }
}

// A selected station with no selected channel is written too, with N=0.
void writeSelectedChannels(QNSettings& store, const CNRTSSTAINFO& station,
                           const QString& serverKey) {
    store.beginGroup(settingsStationName(station.name) + u'_' + serverKey);
    int k = 0;
    for (const CNRTSCHANINFO* channel : station.channels) {
        if (channel->selected != 0)
            writeStream(store, numbered("CH", k++), *channel);
    }
    store.setValue(QStringLiteral("N"), k);
    store.endGroup();
}

void writeSelection(QNSettings& store, const CNRTSINFO& catalogue, const QString& serverKey) {
    const QString list = selectionSection(serverKey) + u'/';
    int c = 0;
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        if (!station->selected)
            continue;
        store.setValue(list + numbered("STATION", c++), settingsStationName(station->name));
        writeSelectedChannels(store, *station, serverKey);
    }
    store.setValue(list + u'N', c);
}

// Calls visit(key, text) for each numbered key itemPrefix<i> below the count at countPath. A
// missing key ends the list: a damaged count (N=2000000000) must not keep the program looping
// at start-up, nor make up stations or channels from defaults.
template <typename Visit>
void forEachNumbered(QNSettings& store, const QString& countPath, const QString& itemPrefix,
                     Visit visit) {
    const int n = store.value(countPath, 0).toInt();
    for (int i = 0; i < n; ++i) {
        const QString key = itemPrefix + QString::number(i);
        const QVariant stored = store.value(key);
        if (!stored.isValid())
            return;
        visit(key, stored.toString());
    }
}

// Reads the channels of one station section; `section` is the name the list gives for it.
void readStation(QNSettings& store, CNRTSINFO& catalogue, const QString& section) {
    const QString code = codeFromSettings(section);
    store.beginGroup(section);
    const bool flag = store.value(QStringLiteral("selected"), 0).toInt() != 0;
    forEachNumbered(store, QStringLiteral("n"), QStringLiteral("ch"),
                    [&](const QString& key, const QString& channel) {
                        const QString location = locationFromText(store.value(key + ".lcode"));
                        const double rate = store.value(key + ".sps", 20.0).toDouble();
                        // A hand-edited flag such as 5 is read as selected, stored as 1.
                        const int chanFlag = store.value(key + ".selected", 0).toInt() != 0 ? 1 : 0;
                        catalogue.AddChannel(code, codeFromSettings(channel), location, rate, flag,
                                             chanFlag);
                    });
    store.endGroup();
}

void readCatalogue(QNSettings& store, CNRTSINFO& catalogue) {
    const QString list = stationsSection() + u'/';
    forEachNumbered(
        store, list + u'n', list + QStringLiteral("station"),
        [&](const QString&, const QString& section) { readStation(store, catalogue, section); });
}

void readSelectedChannels(QNSettings& store, CNRTSSTAINFO& station, const QString& section) {
    store.beginGroup(section);
    forEachNumbered(store, QStringLiteral("n"), QStringLiteral("ch"),
                    [&](const QString& key, const QString& channel) {
                        const QString location = locationFromText(store.value(key + ".lcode"));
                        CNRTSCHANINFO* found =
                            station.FindChannel(codeFromSettings(channel), location);
                        if (found)
                            found->selected = 1;
                    });
    store.endGroup();
}

// Stations of the saved selection that this catalogue lacks are skipped, and their channel
// sections are not read.
void readSelection(QNSettings& store, CNRTSINFO& catalogue, const QString& serverKey) {
    const QString list = selectionSection(serverKey) + u'/';
    forEachNumbered(store, list + u'n', list + QStringLiteral("station"),
                    [&](const QString&, const QString& section) {
                        CNRTSSTAINFO* station = catalogue.FindStation(codeFromSettings(section));
                        if (!station)
                            return;
                        station->selected = true;
                        readSelectedChannels(store, *station, section + u'_' + serverKey);
                    });
}

} // namespace

bool CNRTSINFO::SaveToSettings(const ServerRecord& server, bool selectionOnly,
                               SettingsFault* fault) const {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE));
    if (!selectionOnly)
        writeCatalogue(store, *this);
    writeSelection(store, *this, settingsServerKey(server));
    for (const char* section : kFrontSections)
        store.moveGroupToFront(QString::fromLatin1(section));
    const bool saved = store.save();
    if (fault)
        *fault = store.fault();
    return saved;
}

void CNRTSINFO::RestoreFromSettings(const ServerRecord& server, bool whole) {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    if (whole) {
        Clear();
        readCatalogue(store, *this);
    } else {
        readSelection(store, *this, settingsServerKey(server));
    }
}
