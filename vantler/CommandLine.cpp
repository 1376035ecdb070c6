#include "vantler/CommandLine.h"

#include "config/Version.h"

namespace {

constexpr int kMinSize = 64;
constexpr int kMaxSize = 16384;

CommandLine failure(const QString& error) {
    CommandLine c;
    c.mode = CommandLine::Error;
    c.error = error;
    return c;
}

bool readSize(const QString& option, const QString& text, int* value, QString* error) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < kMinSize || v > kMaxSize) {
        *error = QStringLiteral("%1 needs a number of pixels from %2 to %3, not '%4'")
                     .arg(option)
                     .arg(kMinSize)
                     .arg(kMaxSize)
                     .arg(text);
        return false;
    }
    *value = v;
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine c;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.mode = CommandLine::Help;
            return c;
        }
        if (a == QLatin1String("--version")) {
            c.mode = CommandLine::Version;
            return c;
        }
        const bool takesValue = a == QLatin1String("--png") || a == QLatin1String("--width") ||
                                a == QLatin1String("--height");
        if (takesValue && i + 1 >= args.size())
            return failure(QStringLiteral("%1 needs a value").arg(a));
        QString error;
        if (a == QLatin1String("--png")) {
            c.mode = CommandLine::Png;
            c.png = args[++i];
        } else if (a == QLatin1String("--width")) {
            if (!readSize(a, args[++i], &c.width, &error))
                return failure(error);
        } else if (a == QLatin1String("--height")) {
            if (!readSize(a, args[++i], &c.height, &error))
                return failure(error);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return failure(QStringLiteral("unknown option '%1'").arg(a));
        } else if (!c.table.isEmpty()) {
            return failure(QStringLiteral("one wfdisc file only, not '%1' as well").arg(a));
        } else {
            c.table = a;
        }
    }
    if (c.mode == CommandLine::Png && c.table.isEmpty())
        return failure(QStringLiteral("--png needs a wfdisc file to draw"));
    return c;
}

QString usageText() {
    return QStringLiteral(
        "Usage: vantler [FILE.wfdisc]\n"
        "       vantler --png OUT.png [--width W] [--height H] FILE.wfdisc\n"
        "\n"
        "Shows the waveforms of a CSS 3.0 wfdisc table: one trace per station and channel on\n"
        "a shared UTC time axis. Wheel: zoom; drag: pan; right-drag or Shift+drag: zoom to the\n"
        "span; Home or Escape: show everything.\n"
        "\n"
        "  --png OUT.png  draw the whole table into OUT.png without a window\n"
        "  --width W      picture width in pixels (default 1600)\n"
        "  --height H     picture height in pixels (default 900)\n"
        "  --help         print this text\n"
        "  --version      print the version\n"
        "\n"
        "Rows that cannot be read in full are reported on standard error.\n"
        "Exit status with --png: 0 when something was drawn, 1 when the table cannot be read\n"
        "or holds no readable sample, 2 for bad arguments, 3 when OUT.png cannot be written.\n");
}

QString versionText() {
    return QStringLiteral("vantler " PARVANE_VERSION);
}
