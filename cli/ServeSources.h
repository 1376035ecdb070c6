// The NRTS servers of a --servers file: those parvane-cli serve follows (or the one server of
// --host and --channel), and those parvane-cli sync keeps an archive of.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The protocols a servers file may name: serve follows ISI servers only, sync takes both.
enum class ServeProtocols { IsiOnly, IsiOrXfer };

// One server and what to follow of it.
struct ServeSource {
    CliServer server;
    QByteArray network; // the network code its records carry
    std::vector<CliChannel> selectors;
    QString key; // the line, blanks folded: a source whose key is unchanged is left running
};

// The sources of a servers file's text: one per line, "host[:port] protocol network
// selectors...", the selectors as for --channel (blanks or commas between them), "#" starting
// a comment, blank lines skipped. The protocol must be isi (an XFER server is not offered live)
// or, with ServeProtocols::IsiOrXfer, xfer; the network one or two letters or digits.
// connectAttempts and connectTimeout are taken from defaults. False with *error naming the line
// and what is wrong with it.
bool parseServeSources(const QString& text, const CliServer& defaults,
                       std::vector<ServeSource>* sources, QString* error,
                       ServeProtocols protocols = ServeProtocols::IsiOnly);

// The same from a file; the error names the file.
bool readServeSources(const QString& path, const CliServer& defaults,
                      std::vector<ServeSource>* sources, QString* error,
                      ServeProtocols protocols = ServeProtocols::IsiOnly);
