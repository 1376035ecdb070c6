/*
 * Pulls example commands out of three text formats, line by line. Each reader keeps a flag for
 * being inside the wanted part, collects the lines found there and has joinContinued turn them
 * into one string per command. The README reader does this for each closed block through
 * blockCommands, which narrows a session to its prompted lines first.
 */
#include "tests/examples/ExampleSources.h"

namespace examples {

namespace {

// Joins lines that end in a backslash with the line after them.
QStringList joinContinued(const QStringList& lines) {
    QStringList commands;
    QString pending;
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        const bool continued = line.endsWith(QLatin1Char('\\'));
        if (continued)
            line.chop(1);
        // Trimming both pieces and joining them with one space turns "fetch \" and an indented
        // "--out x" into "fetch --out x". A blank line with nothing pending adds nothing and
        // yields no command.
        pending += (pending.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        if (!continued) {
            if (!pending.isEmpty())
                commands << pending;
            pending.clear();
        }
    }
    if (!pending.isEmpty())
        commands << pending;
    return commands;
}

// A session's commands: the "$ " lines and the lines that continue them.
QStringList sessionCommands(const QStringList& block) {
    QStringList lines;
    bool continuing = false;
    for (const QString& line : block) {
        if (line.startsWith(QLatin1String("$ ")))
            lines << line.mid(2);
        else if (continuing)
            lines << line;
        else
            continue;
        continuing = line.trimmed().endsWith(QLatin1Char('\\'));
    }
    return lines;
}

QStringList blockCommands(const QStringList& block) {
    for (const QString& line : block)
        if (line.startsWith(QLatin1String("$ ")))
            return joinContinued(sessionCommands(block));
    return joinContinued(block);
}

} // namespace

QStringList helpExamples(const QString& help) {
    QStringList lines;
    bool inside = false;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Example:") || line == QLatin1String("Examples:")) {
            inside = true;
            continue;
        }
        // An empty line does not begin with two spaces, so it ends the section just as unindented
        // text does.
        if (inside && !line.startsWith(QLatin1String("  ")))
            inside = false;
        if (inside)
            lines << line;
    }
    return joinContinued(lines);
}

QStringList readmeExamples(const QString& markdown) {
    QStringList commands;
    QStringList block;
    bool inside = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (!inside && line == QLatin1String("```sh")) {
            inside = true;
            block.clear();
        } else if (inside && line.startsWith(QLatin1String("```"))) {
            inside = false;
            commands << blockCommands(block);
        } else if (inside) {
            block << line;
        }
    }
    return commands;
}

// Lines that begin with a dot are roff requests and are dropped. In the others \- is replaced
// before \e: the other way round, \e- would first become \- and then lose its backslash.
QStringList manPageExamples(const QString& roff) {
    QStringList lines;
    bool section = false;
    for (const QString& line : roff.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH")))
            section = line.contains(QLatin1String("EXAMPLES"));
        else if (section && !line.startsWith(QLatin1Char('.')))
            lines << QString(line)
                         .replace(QLatin1String("\\-"), QLatin1String("-"))
                         .replace(QLatin1String("\\e"), QLatin1String("\\"));
    }
    return joinContinued(lines);
}

} // namespace examples
