#include "cli/CliSelectors.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/CodeGlob.h"
#include "catalogue/StreamName.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

const QString kNoLocation = QStringLiteral("  ");
const QString kAnyLocation = QStringLiteral("*");

// A part of a selector: letters, digits, "-", "_" and wildcards; an exact part of the lengths
// given, a pattern whose bracket sets are closed.
bool validPart(const QString& part, int minLength, int maxLength) {
    static const QRegularExpression chars(QStringLiteral("^[A-Za-z0-9_\\-?*\\[\\]!]+$"));
    if (!chars.match(part).hasMatch())
        return false;
    if (!globHasWildcard(part))
        return part.size() >= minLength && part.size() <= maxLength && !part.contains('!') &&
               !part.contains(']');
    return globWellFormed(part);
}

bool parseSelector(const QString& text, CliChannel* channel) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    const QString loc = parts.value(2);
    const bool noLocation = loc == QLatin1String(STREAM_NO_LOCATION);
    if (!validPart(parts[0], 1, 7) || !validPart(parts[1], 3, 3) ||
        (parts.size() == 3 && !noLocation && !validPart(loc, 1, 2)))
        return false;
    channel->sta = parts[0];
    channel->chn = parts[1];
    channel->wildcard =
        globHasWildcard(parts[0]) || globHasWildcard(parts[1]) || globHasWildcard(loc);
    if (noLocation)
        channel->loc = kNoLocation;
    else if (loc.isEmpty())
        channel->loc = channel->wildcard ? kAnyLocation : kNoLocation;
    else
        channel->loc = loc;
    return true;
}

bool sameStream(const CliChannel& a, const CliChannel& b) {
    return a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
}

void addOnce(std::vector<CliChannel>* list, const CliChannel& channel) {
    for (const CliChannel& c : *list) {
        if (sameStream(c, channel))
            return;
    }
    list->push_back(channel);
}

} // namespace

QString CliChannel::text() const {
    return sta + QLatin1Char('.') + chn + QLatin1Char('.') +
           (loc == kAnyLocation ? loc : locationToken(loc));
}

bool cliChannelSelects(const CliChannel& selector, const QString& sta, const QString& chn,
                       const QString& loc) {
    const QString pattern =
        selector.loc == kNoLocation ? QString::fromLatin1(STREAM_NO_LOCATION) : selector.loc;
    return globMatches(selector.sta, sta.trimmed()) && globMatches(selector.chn, chn.trimmed()) &&
           globMatches(pattern, locationToken(loc));
}

bool parseCliChannels(const QStringList& values, std::vector<CliChannel>* channels,
                      QString* error) {
    for (const QString& value : values) {
        for (const QString& text : value.split(QLatin1Char(','))) {
            CliChannel channel;
            if (!parseSelector(text.trimmed(), &channel)) {
                *error =
                    QStringLiteral("bad channel '%1': expected STA.CHN or STA.CHN.LOC").arg(text);
                return false;
            }
            channels->push_back(channel);
        }
    }
    return true;
}

QStringList cliSelectorLines(const QString& text) {
    QStringList selectors;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        for (const QString& item : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!item.trimmed().isEmpty())
                selectors.append(item.trimmed());
        }
    }
    return selectors;
}

bool readCliChannelFile(const QString& path, QStringList* selectors, QString* error) {
    QFile file(path);
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error =
            QStringLiteral("cannot read the channel file %1: %2").arg(path, file.errorString());
        return false;
    }
    *selectors += cliSelectorLines(QString::fromUtf8(file.readAll()));
    return true;
}

std::vector<CliChannel> expandCliChannels(const std::vector<CliChannel>& selectors,
                                          const CNRTSINFO& catalogue, QStringList* unmatched) {
    std::vector<CliChannel> streams;
    for (const CliChannel& selector : selectors) {
        if (!selector.wildcard) {
            addOnce(&streams, selector);
            continue;
        }
        bool any = false;
        for (const CNRTSSTAINFO* station : catalogue.stations) {
            for (const CNRTSCHANINFO* channel : station->channels) {
                if (!cliChannelSelects(selector, station->name, channel->name, channel->lcode))
                    continue;
                any = true;
                addOnce(&streams, {station->name.trimmed(), channel->name.trimmed(),
                                   channel->lcode.trimmed().isEmpty() ? kNoLocation
                                                                      : channel->lcode.trimmed(),
                                   false});
            }
        }
        if (!any)
            unmatched->append(selector.text());
    }
    return streams;
}

bool catalogueHasChannel(const CNRTSINFO& catalogue, const CliChannel& channel) {
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* c : station->channels) {
            if (streamName(station->name, c->name, c->lcode)
                    .compare(channel.text(), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}
