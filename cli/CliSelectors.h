// The streams named on the parvane-cli command line: selectors, the files and standard input
// that hold them, and their expansion against a server's catalogue.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CNRTSINFO;

// A stream selector, [NET.]STA.CHA[.LOC] by the rules of select/select.h, or a stream of the
// command's network.
struct CliChannel {
    QString net; // a selector's NET part; empty for none, and for a stream
    QString sta;
    QString chn;
    QString loc; // two blanks for no location code; "*" for any (a wildcard selector without LOC)
    bool wildcard = false; // a part holds a wildcard: expand against the catalogue

    // "[NET.]STA.CHA.LOC" with "--" for no location code.
    QString text() const;
};

// Parses the values of --channel (each may hold several selectors separated by commas). False
// with *error naming the first text that is no selector (badSelectorText).
bool parseCliChannels(const QStringList& values, std::vector<CliChannel>* channels, QString* error);

// The selectors of a channel file's text: one or more per line (separated by commas), "#"
// starting a comment, blank lines skipped.
QStringList cliSelectorLines(const QString& text);

// Reads the selectors of --channel-file FILE, or of standard input for "-". False with *error
// naming the file and the reason.
bool readCliChannelFile(const QString& path, QStringList* selectors, QString* error);

// The streams of the catalogue that the selectors name, in the order of the selectors (each
// stream once; exact selectors as they are, whether the catalogue has them or not; wildcard
// selectors in catalogue order). A NET part is matched against `network`, the network code the
// command gives the streams. The text of each selector that names nothing goes to *unmatched.
std::vector<CliChannel> expandCliChannels(const std::vector<CliChannel>& selectors,
                                          const QByteArray& network, const CNRTSINFO& catalogue,
                                          QStringList* unmatched);

// True when selector names the stream of these codes (select/select.h: letter case ignored; loc
// empty or blank for none; a NET part is matched against net, the stream's network code).
bool cliChannelSelects(const CliChannel& selector, const QString& net, const QString& sta,
                       const QString& chn, const QString& loc);

// True when the catalogue holds the stream (codes compared ignoring letter case).
bool catalogueHasChannel(const CNRTSINFO& catalogue, const CliChannel& channel);
