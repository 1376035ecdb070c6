/*
 * Turns selector texts into CliChannel values and expands them into the streams to work on. Texts
 * come from option values or from the lines of a channel file; parseCliChannels splits and parses
 * them, and expandCliChannels then matches the result against a catalogue and the command's
 * network code. Matching itself is left to selectMatches, so every CliChannel is turned back into
 * a StreamSelector first. The absence of a location code is held as two blanks in a CliChannel and
 * as SELECT_NO_LOCATION in a StreamSelector, and the helpers here convert between the two.
 */
#include "cli/CliSelectors.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/StreamName.h"
#include "config/CommandLineTexts.h"
#include "select/select.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

const QString kNoLocation = QStringLiteral("  ");
const QString kAnyLocation = QStringLiteral("*");

// Writes to *channel after the whole text has parsed, so a failure leaves it as it was.
bool parseSelector(const QString& text, CliChannel* channel) {
    StreamSelector s;
    if (!selectParse(text.toUtf8().constData(), &s))
        return false;
    channel->net = QString::fromStdString(s.net);
    channel->sta = QString::fromStdString(s.sta);
    channel->chn = QString::fromStdString(s.cha);
    channel->loc = s.loc == SELECT_NO_LOCATION ? kNoLocation : QString::fromStdString(s.loc);
    channel->wildcard = s.wildcard;
    return true;
}

// Undoes the location mapping of parseSelector: two blanks become SELECT_NO_LOCATION again, while
// "*" and real codes pass unchanged.
StreamSelector selectorOf(const CliChannel& c) {
    return {c.net.toStdString(), c.sta.toStdString(), c.chn.toStdString(),
            c.loc == kNoLocation ? std::string(SELECT_NO_LOCATION) : c.loc.toStdString(),
            c.wildcard};
}

// Compares the full text with its NET part, so FR.PAR1.SHZ and PAR1.SHZ differ here;
// expandCliChannels clears NET before it compares.
bool sameStream(const CliChannel& a, const CliChannel& b) {
    return a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
}

// The first spelling stays when two differ only in letter case. The scan is linear, so the cost
// grows with the square of the number of streams.
void addOnce(std::vector<CliChannel>* list, const CliChannel& channel) {
    for (const CliChannel& c : *list) {
        if (sameStream(c, channel))
            return;
    }
    list->push_back(channel);
}

// The streams of the catalogue a wildcard selector names, in catalogue order.
std::vector<CliChannel> catalogueStreams(const CliChannel& selector, const QByteArray& network,
                                         const CNRTSINFO& catalogue) {
    std::vector<CliChannel> streams;
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            if (cliChannelSelects(selector, QString::fromLatin1(network), station->name,
                                  channel->name, channel->lcode))
                streams.push_back(
                    {QString(), station->name.trimmed(), channel->name.trimmed(),
                     channel->lcode.trimmed().isEmpty() ? kNoLocation : channel->lcode.trimmed(),
                     false});
        }
    }
    return streams;
}

} // namespace

bool cliChannelSelects(const CliChannel& selector, const QString& net, const QString& sta,
                       const QString& chn, const QString& loc) {
    return selectMatches(selectorOf(selector), {net.toStdString(), sta.toStdString(),
                                                chn.toStdString(), loc.toStdString()});
}

// "*" is written as it stands, because it is a pattern and not a location code for locationToken
// to format.
QString CliChannel::text() const {
    const QString prefix = net.isEmpty() ? QString() : net + QLatin1Char('.');
    return prefix + sta + QLatin1Char('.') + chn + QLatin1Char('.') +
           (loc == kAnyLocation ? loc : locationToken(loc));
}

bool parseCliChannels(const QStringList& values, std::vector<CliChannel>* channels,
                      QString* error) {
    for (const QString& value : values) {
        // Empty items are kept by this split and reach the parser, unlike in cliSelectorLines,
        // which drops them.
        for (const QString& text : value.split(QLatin1Char(','))) {
            CliChannel channel;
            if (!parseSelector(text.trimmed(), &channel)) {
                *error = badSelectorText(text);
                // Selectors parsed before the bad one stay in *channels.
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
        // Cuts the comment before splitting at commas, so a comma after "#" starts no selector:
        // "PAR1.SHZ, PAR2.SHZ # old, new" gives two.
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
        *error = QCoreApplication::translate("CliSelectors", "cannot read the channel file %1: %2")
                     .arg(path, file.errorString());
        return false;
    }
    *selectors += cliSelectorLines(QString::fromUtf8(file.readAll()));
    return true;
}

std::vector<CliChannel> expandCliChannels(const std::vector<CliChannel>& selectors,
                                          const QByteArray& network, const CNRTSINFO& catalogue,
                                          QStringList* unmatched) {
    std::vector<CliChannel> streams;
    for (const CliChannel& selector : selectors) {
        std::vector<CliChannel> named;
        if (selector.wildcard) {
            named = catalogueStreams(selector, network, catalogue);
        } else if (cliChannelSelects(selector, QString::fromLatin1(network), selector.sta,
                                     selector.chn, selector.loc)) {
            // An exact selector names its own stream when its NET (if any) is the network's.
            named = {selector};
            // Without NET, an exact selector compares equal to the same stream found through a
            // wildcard, so addOnce keeps one of them.
            named.front().net.clear();
        }
        for (const CliChannel& c : named)
            addOnce(&streams, c);
        // Tests what the selector named, not what was added: one whose streams were all listed
        // already is not unmatched.
        if (named.empty())
            unmatched->append(selector.text());
    }
    return streams;
}

// The channel must carry no NET part, as expandCliChannels leaves it: streamName is given no
// network, while text() would begin with it.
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
