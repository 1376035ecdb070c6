// Saving the catalogue and each server's selection to the settings file, and reading them back.
//
// The sections and keys are those of SettingsSchema::Catalogue: the whole catalogue in the
// stations list and one section per station, a server's selection in its own list and one
// section per selected station. The store matches key names without regard to case. Codes are
// stored as SettingsCodes.h describes. Nothing is ever removed: numbered keys beyond a new count
// stay in the file and are not read.
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/SettingsCodes.h"

#include "config/AppConfig.h"
#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

namespace {

namespace Schema = SettingsSchema::Catalogue;

// The two blanks of a stream without a location code are stored as an empty text.
const QString kNoLocation = QStringLiteral("  ");

// Sections moved to the front of the file by every save; the last one moved ends up first.
const QString* const kFrontSections[] = {&SettingsSchema::Window::Section,
                                         &SettingsSchema::Servers::Section,
                                         &SettingsSchema::Config::Section};

QString numbered(const QString& prefix, int i) {
    return prefix + QString::number(i);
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
    store.setValue(key + Schema::LocationSuffix, locationText(channel.lcode));
}

void writeStation(QNSettings& store, const CNRTSSTAINFO& station) {
    store.beginGroup(settingsStationName(station.name));
    store.setValue(Schema::Selected, station.selected ? 1 : 0);
    store.setValue(Schema::Count, static_cast<int>(station.channels.size()));
    for (int j = 0; j < station.channels.size(); ++j) {
        const CNRTSCHANINFO& channel = *station.channels[j];
        const QString key = numbered(Schema::ChannelPrefix, j);
        writeStream(store, key, channel);
        store.setValue(key + Schema::RateSuffix, channel.sps);
        store.setValue(key + Schema::SelectedSuffix, channel.selected);
    }
    store.endGroup();
}

void writeCatalogue(QNSettings& store, const CNRTSINFO& catalogue) {
    const QString list = Schema::StationsSection + u'/';
    store.setValue(list + Schema::Count, static_cast<int>(catalogue.stations.size()));
    for (int i = 0; i < catalogue.stations.size(); ++i) {
        const CNRTSSTAINFO& station = *catalogue.stations[i];
        store.setValue(list + numbered(Schema::StationPrefix, i),
                       settingsStationName(station.name));
        writeStation(store, station);
    }
}

// A selected station with no selected channel is written too, with N=0.
void writeSelectedChannels(QNSettings& store, const CNRTSSTAINFO& station,
                           const QString& serverKey) {
    store.beginGroup(Schema::stationSelectionSection(settingsStationName(station.name), serverKey));
    int k = 0;
    for (const CNRTSCHANINFO* channel : station.channels) {
        if (channel->selected != 0)
            writeStream(store, numbered(Schema::ChannelPrefix, k++), *channel);
    }
    store.setValue(Schema::Count, k);
    store.endGroup();
}

void writeSelection(QNSettings& store, const CNRTSINFO& catalogue, const QString& serverKey) {
    const QString list = Schema::selectionSection(serverKey) + u'/';
    int c = 0;
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        if (!station->selected)
            continue;
        store.setValue(list + numbered(Schema::StationPrefix, c++),
                       settingsStationName(station->name));
        writeSelectedChannels(store, *station, serverKey);
    }
    store.setValue(list + Schema::Count, c);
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
    const bool flag = store.value(Schema::Selected, 0).toInt() != 0;
    forEachNumbered(
        store, Schema::Count, Schema::ChannelPrefix,
        [&](const QString& key, const QString& channel) {
            const QString location = locationFromText(store.value(key + Schema::LocationSuffix));
            const double rate = store.value(key + Schema::RateSuffix, 20.0).toDouble();
            // A hand-edited flag such as 5 is read as selected, stored as 1.
            const int chanFlag = store.value(key + Schema::SelectedSuffix, 0).toInt() != 0 ? 1 : 0;
            catalogue.AddChannel(code, codeFromSettings(channel), location, rate, flag, chanFlag);
        });
    store.endGroup();
}

void readCatalogue(QNSettings& store, CNRTSINFO& catalogue) {
    const QString list = Schema::StationsSection + u'/';
    forEachNumbered(
        store, list + Schema::Count, list + Schema::StationPrefix,
        [&](const QString&, const QString& section) { readStation(store, catalogue, section); });
}

void readSelectedChannels(QNSettings& store, CNRTSSTAINFO& station, const QString& section) {
    store.beginGroup(section);
    forEachNumbered(store, Schema::Count, Schema::ChannelPrefix,
                    [&](const QString& key, const QString& channel) {
                        const QString location =
                            locationFromText(store.value(key + Schema::LocationSuffix));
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
    const QString list = Schema::selectionSection(serverKey) + u'/';
    forEachNumbered(store, list + Schema::Count, list + Schema::StationPrefix,
                    [&](const QString&, const QString& section) {
                        CNRTSSTAINFO* station = catalogue.FindStation(codeFromSettings(section));
                        if (!station)
                            return;
                        station->selected = true;
                        readSelectedChannels(store, *station,
                                             Schema::stationSelectionSection(section, serverKey));
                    });
}

} // namespace

bool CNRTSINFO::SaveToSettings(const ServerRecord& server, bool selectionOnly,
                               SettingsFault* fault) const {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE));
    if (!selectionOnly)
        writeCatalogue(store, *this);
    writeSelection(store, *this, settingsServerKey(server));
    for (const QString* section : kFrontSections)
        store.moveGroupToFront(*section);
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
