/*
 * Turns the argument list into one CommandLine, or into one that carries only an error text. A
 * single pass from left to right stores each option's value through small readers that return
 * false with a message, and collects everything else as positional arguments. Rules that join
 * several options are checked after the pass, so options may come in any order. The mode is
 * settled first, because it decides whether the positional arguments are streams or files. The
 * first error found ends the parsing.
 */
#include "vantler/CommandLine.h"

#include "config/CommandLineTexts.h"
#include "config/Version.h"
#include "select/select.h"
#include "util/util.h"
#include "vantler/ProcessingOptions.h"

#include <QCoreApplication>

namespace {

// Both limits are themselves allowed, and they hold for the width and the height alike.
constexpr int kMinSize = 64;
constexpr int kMaxSize = 16384;

// Starts from a fresh CommandLine, so nothing read before the error reaches the caller: only the
// mode and the text are set.
CommandLine failure(const QString& error) {
    CommandLine c;
    c.mode = CommandLine::Error;
    c.error = error;
    return c;
}

bool readSize(const QString& option, const QString& text, int* value, QString* error) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // toInt takes the whole text or nothing, so "1600px" fails like "63" does. *value is written
    // only after this test and keeps its default on failure.
    if (!ok || v < kMinSize || v > kMaxSize) {
        *error = QCoreApplication::translate("CommandLine",
                                             "%1 needs a number of pixels from %2 to %3, not '%4'")
                     .arg(option)
                     .arg(kMinSize)
                     .arg(kMaxSize)
                     .arg(text);
        return false;
    }
    *value = v;
    return true;
}

bool readCompression(const QString& text, int* value, QString* error) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // ok has to be tested as well: toInt gives 0 for text that is no number, and 0 is a valid
    // level.
    if (!ok || v < 0 || v > 9) {
        *error = QCoreApplication::translate(
                     "CommandLine",
                     "--png-compression needs a zlib level from 0 (none) to 9 (smallest), not '%1'")
                     .arg(text);
        return false;
    }
    *value = v;
    return true;
}

bool readTime(const QString& option, const QString& text, double now, double* value,
              QString* error) {
    // now comes from the caller instead of the clock, so that --begin now-1h and --end now are
    // measured from the same instant and lie an hour apart.
    if (utilParseTime(text.toUtf8().constData(), now, value))
        return true;
    *error = badTimeText(option, text);
    return false;
}

// Reads the value of a processing or span option a; false with *error when it is bad.
bool readPictureOption(const QString& a, const QString& value, double now, CommandLine* c,
                       QString* error) {
    if (a == QLatin1String("--svg")) {
        // Png stands for every run without a window, not just for --png. --svg and --write set it
        // too, and the later checks rely on that.
        c->mode = CommandLine::Png;
        c->svg = value;
    } else if (a == QLatin1String("--write")) {
        c->mode = CommandLine::Png;
        c->write = value;
    } else if (a == QLatin1String("--png-compression")) {
        return readCompression(value, &c->pngCompression, error);
    } else if (a == QLatin1String("--filter")) {
        // The filter's own syntax is checked here, but not its corners against a sample rate,
        // since no trace is known yet.
        return parseFilter(value, &c->processing.filter, error);
    } else if (a == QLatin1String("--scale")) {
        if (!scalingFromName(value, &c->scaling)) {
            *error = QCoreApplication::translate("CommandLine",
                                                 "--scale takes trace, robust or common, not '%1'")
                         .arg(value);
            return false;
        }
    } else if (a == QLatin1String("--units")) {
        if (!unitsFromName(value, &c->processing.units)) {
            *error =
                QCoreApplication::translate("CommandLine", "--units takes counts or nm, not '%1'")
                    .arg(value);
            return false;
        }
    } else if (a == QLatin1String("--begin")) {
        // A flag of its own, because no time can stand for "not given": 0 is a valid epoch second.
        // It is set before the value is read, which does no harm, as a failed read discards c.
        c->hasBegin = true;
        return readTime(a, value, now, &c->begin, error);
    } else {
        // Reached for --end by elimination. A name added to isPictureOption without a branch above
        // would be read as an end time.
        c->hasEnd = true;
        return readTime(a, value, now, &c->end, error);
    }
    return true;
}

// The options that readPictureOption handles. parseCommandLine uses this list twice, to demand a
// value and to pick the branch, so the names here and the branches there must change together.
bool isPictureOption(const QString& a) {
    for (const char* o : {"--svg", "--write", "--png-compression", "--filter", "--scale", "--units",
                          "--begin", "--end"}) {
        if (a == QLatin1String(o))
            return true;
    }
    return false;
}

// A wfdisc table named together with other inputs, or an empty text.
QString wfdiscAmongOthers(const QStringList& inputs) {
    // One input alone may be a table. With two or more, the first table found is returned to be
    // named in the message, so "a.wfdisc b.wfdisc" is refused over a.wfdisc.
    if (inputs.size() < 2)
        return QString();
    for (const QString& input : inputs) {
        if (input.endsWith(QLatin1String(".wfdisc"), Qt::CaseInsensitive))
            return input;
    }
    return QString();
}

// HOST or HOST:PORT into c.
bool readServer(const QString& text, CommandLine* c, QString* error) {
    std::string host;
    if (!utilSplitHostPort(text.toUtf8().constData(), &host, &c->livePort)) {
        *error = badServerText(QStringLiteral("--live"), text);
        return false;
    }
    // A liveHost that is not empty is how parseCommandLine later knows that --live was given.
    c->liveHost = QString::fromStdString(host);
    return true;
}

// The tolerance of --future-tolerance into c.
bool readTolerance(const QString& text, CommandLine* c, QString* error) {
    if (utilParseDuration(text.toLatin1().constData(), &c->liveFutureTolerance))
        return true;
    *error = QCoreApplication::translate(
                 "CommandLine", "--future-tolerance needs a duration N, Ns, Nm, Nh or Nd, not '%1'")
                 .arg(text);
    return false;
}

// [NET.]STA.CHA[.LOC], as every program reads stream selectors.
bool isSelector(const QString& text) {
    // Parsed only to test the syntax. The result is dropped, and the CommandLine keeps the
    // selector as text.
    StreamSelector selector;
    return selectParse(text.toUtf8().constData(), &selector);
}

// The positional arguments as the mode takes them: streams to follow, or the one table.
CommandLine placeArguments(CommandLine c, const QStringList& positional) {
    // c comes in by value and goes out either filled or replaced by a failure, so the caller has
    // to look at the mode afterwards. Without --live an empty list passes here.
    if (c.mode != CommandLine::Live) {
        c.inputs = positional;
        return c;
    }
    if (positional.isEmpty())
        return failure(QCoreApplication::translate(
            "CommandLine", "--live needs at least one stream [NET.]STA.CHA[.LOC]"));
    for (const QString& p : positional) {
        // A file name given with --live ends up here too and has to pass as a selector.
        if (!isSelector(p))
            return failure(badSelectorText(p));
    }
    c.liveSelectors = positional;
    return c;
}

} // namespace

// Reads args, which must not include the program's name, since the element at index 0 is already
// treated as an option or input. now is the instant that relative times count from.
CommandLine parseCommandLine(const QStringList& args, double now) {
    CommandLine c;
    QStringList positional;
    bool tolerance = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Returns at once, so nothing after --help is looked at, while an error before it
            // still wins: "--help --bad" gives the help, "--bad --help" the error.
            c.mode = CommandLine::Help;
            return c;
        }
        if (a == QLatin1String("--version")) {
            c.mode = CommandLine::Version;
            return c;
        }
        // Every option that takes a value must be named here. This one test for a following
        // argument is what lets the branches below read args[++i] without a check of their own.
        const bool takesValue = a == QLatin1String("--png") || a == QLatin1String("--width") ||
                                a == QLatin1String("--live") || a == QLatin1String("--height") ||
                                a == QLatin1String("--future-tolerance") || isPictureOption(a);
        if (takesValue && i + 1 >= args.size())
            return failure(needsValueText(a));
        QString error;
        if (a == QLatin1String("--png")) {
            c.mode = CommandLine::Png;
            // The increment makes the loop skip the value, so it is never tested as an option
            // itself. That is what lets a value begin with a dash, as in "--begin -30m".
            c.png = args[++i];
        } else if (a == QLatin1String("--live")) {
            // A second server is refused, unlike a repeated --width, where the later value
            // replaces the earlier one.
            if (!c.liveHost.isEmpty())
                return failure(
                    QCoreApplication::translate("CommandLine", "one --live server only"));
            if (!readServer(args[++i], &c, &error))
                return failure(error);
        } else if (a == QLatin1String("--future-tolerance")) {
            // Remembered apart from the value, which alone does not show whether the option was
            // given. The test for --live has to wait for the end of the loop, as --live may come
            // later.
            tolerance = true;
            if (!readTolerance(args[++i], &c, &error))
                return failure(error);
        } else if (a == QLatin1String("--width")) {
            if (!readSize(a, args[++i], &c.width, &error))
                return failure(error);
        } else if (a == QLatin1String("--height")) {
            if (!readSize(a, args[++i], &c.height, &error))
                return failure(error);
        } else if (isPictureOption(a)) {
            if (!readPictureOption(a, args[++i], now, &c, &error))
                return failure(error);
        } else if (a == QLatin1String("--demean")) {
            c.processing.demean = true;
        } else if (a == QLatin1String("--detrend")) {
            c.processing.detrend = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return failure(unknownOptionText(a));
        } else {
            positional << a;
        }
    }
    if (tolerance && c.liveHost.isEmpty())
        return failure(
            QCoreApplication::translate("CommandLine", "--future-tolerance goes with --live"));
    // The mode becomes Live only here, not at the option itself. A picture option before or after
    // --live has therefore left Png in the mode by now, and both orders are refused alike. Options
    // that leave the mode alone, such as --width or --filter, pass.
    if (!c.liveHost.isEmpty()) {
        if (c.mode == CommandLine::Png)
            return failure(QCoreApplication::translate(
                "CommandLine", "--live shows a window: it takes no --png, --svg or --write"));
        c.mode = CommandLine::Live;
    }
    // Needs the final mode, so it must stay below the block that sets Live.
    c = placeArguments(c, positional);
    if (c.mode == CommandLine::Error)
        return c;
    // Only a run without a window needs an input here. With --live the inputs stay empty, so
    // neither this test nor the one for tables applies to it.
    if (c.mode == CommandLine::Png && c.inputs.isEmpty())
        return failure(QCoreApplication::translate(
            "CommandLine", "--png, --svg and --write need a wfdisc table or miniSEED files"));
    const QString table = wfdiscAmongOthers(c.inputs);
    if (!table.isEmpty())
        return failure(
            QCoreApplication::translate("CommandLine",
                                        "a wfdisc table is shown alone, not with other files: '%1'")
                .arg(table));
    // Tested only when both ends are given. Equal times are refused as well: "--begin 100 --end
    // 100" fails because 100 < 100 is false. The negated form also refuses a time that is not a
    // number.
    if (c.hasBegin && c.hasEnd && !(c.begin < c.end))
        return failure(QCoreApplication::translate("CommandLine", "--begin must be before --end"));
    return c;
}

// One single text for the translator, joined from adjacent literals, so a change to any line makes
// a new source text that existing translations no longer match. Limits and defaults are written
// out by hand: the filter orders 2 to 8 with default 4 repeat FilterSpec, and the levels 0 to 9
// repeat readCompression. They have to be changed in both places.
QString usageText() {
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: vantler [FILE.wfdisc | MSEED...]\n"
        "       vantler --live HOST[:PORT] [--future-tolerance DURATION] [NET.]STA.CHA[.LOC]...\n"
        "       vantler [--png OUT.png] [--svg OUT.svg] [--write OUT.mseed]\n"
        "               [--width W] [--height H] [--png-compression N]\n"
        "               [--filter F] [--demean] [--detrend] [--scale trace|robust|common]\n"
        "               [--units counts|nm] [--begin T] [--end T] FILE.wfdisc | MSEED...\n"
        "\n"
        "Shows the waveforms of a CSS 3.0 wfdisc table, or of miniSEED files (MSEED: files,\n"
        "or folders whose miniSEED files are all read, an SDS archive included): one trace\n"
        "per station and channel, in order of station, location and channel, on a shared\n"
        "UTC time axis, each with its amplitude axis. Wheel or Ctrl+wheel, + and -: zoom;\n"
        "drag, Left and Right: pan; right-drag: zoom to the span; Up and Down: the trace\n"
        "before or after; Shift+drag: select a span (its duration, min, max, peak-to-peak,\n"
        "mean and RMS in the Measurements panel; Analysis shows its amplitude spectrum or\n"
        "its spectrogram); Home or Escape: show everything.\n"
        "\n"
        "  --png OUT.png  draw the traces into OUT.png without a window\n"
        "  --svg OUT.svg  draw the traces into OUT.svg (scalable) without a window\n"
        "  --write OUT.mseed  write the traces, processed as --filter, --demean, --detrend\n"
        "                 and --units say and within --begin and --end, into OUT.mseed as\n"
        "                 miniSEED of 64-bit floats, one stream a trace (a wfdisc trace as\n"
        "                 network XX), without a window\n"
        "  --width W      picture width in pixels (default 1600)\n"
        "  --height H     picture height in pixels (default 900)\n"
        "  --png-compression N  zlib level of OUT.png, 0 (none) to 9 (the smallest file,\n"
        "                 the slowest); default 1, the fastest that compresses\n"
        "  --filter F     Butterworth filter in Hz: bp:LOW:HIGH (band-pass), bs:LOW:HIGH\n"
        "                 (band-stop), hp:F or lp:F, then [:ORDER] (2 to 8, default 4) and\n"
        "                 [:zerophase] (forwards and backwards, each pass at rest at its\n"
        "                 first value) or [:zerophase-zero] (each pass from zero, as ObsPy's\n"
        "                 zerophase=True). ORDER is that of the low-pass the filter is made\n"
        "                 from, as ObsPy's corners and SAC's npoles count it: a band of\n"
        "                 ORDER N has 2N poles\n"
        "  --demean       remove the mean;  --detrend  remove the least-squares line\n"
        "  --scale S      trace: each trace to its values in view (default); robust: without\n"
        "                 its one-sample glitches, the values beyond ten median deviations\n"
        "                 from its median (clipped parts in orange); common: one scale for\n"
        "                 all traces\n"
        "  --units U      counts: the samples as recorded (default); nm: calib x counts\n"
        "                 (nanometres at the row's period calper), for the traces whose\n"
        "                 wfdisc rows all have a calib; the others stay in counts and say so\n"
        "                 (miniSEED records carry no calibration)\n"
        "  --begin T, --end T  the span drawn and written (UTC), as parvane-cli reads times:\n"
        "                 epoch seconds; 2011-05-03T12:34:23 (a blank for the T, a fraction\n"
        "                 and a final Z allowed); 2011-05-03; day of year 2011-123T12:34:23\n"
        "                 or 2011:123-12:34:23.000; relative to now: now, now-1h, -30m, -2d\n"
        "                 (units s, m, h, d)\n"
        "  --live HOST[:PORT] [NET.]STA.CHA[.LOC]...  follow the streams live from an ISI\n"
        "                 server (port 39136 unless given): the newest minutes scrolling, or\n"
        "                 a helicorder drum per stream filled from the server's disk loop.\n"
        "                 A stream without LOC (or with LOC --) is the one without a\n"
        "                 location code; the wildcards *, ? and [...] match the server's\n"
        "                 streams (a selector with wildcards and no LOC: every location),\n"
        "                 letter case ignored\n"
        "  --future-tolerance DURATION  with --live: how far after the clock the last\n"
        "                 sample of a packet may lie (N, Ns, Nm, Nh or Nd; default 10m); a\n"
        "                 packet beyond is refused, and the status line counts it per stream,\n"
        "                 as it counts packets whose sample rate is not their stream's\n"
        "  --help         print this text\n"
        "  --version      print the version\n"
        "\n"
        "Processing works on a copy; the files are never changed. Mean, trend and filter are\n"
        "applied to each continuous segment on its own, so nothing reaches across a gap. No\n"
        "taper is applied: a causal pass starts at rest at the segment's first value (a\n"
        "zero-phase pass also ends at rest at its last), so an offset starts no step, but the\n"
        "first (and with zero-phase the last) few periods of the lowest corner still carry\n"
        "the filter's transient; with :zerophase-zero an offset rings from both ends, as in\n"
        "ObsPy. The trace's label names the filter and where its passes start. A corner at\n"
        "or above a trace's Nyquist frequency leaves that trace unfiltered, with a message.\n"
        "\n"
        "Rows and records that cannot be read in full are reported on standard error.\n"
        "Exit status with --png, --svg or --write: 0 when something was drawn or written, 1\n"
        "when the input cannot be read or holds no readable sample (in the span), 2 for bad\n"
        "arguments (named in one line on standard error), 3 when a picture or the miniSEED\n"
        "file cannot be written.\n");
}

// The two parts are joined at compile time, which works only while PARVANE_VERSION is a string
// literal. The text is not translated, so it reads the same in every language.
QString versionText() {
    return QStringLiteral("vantler " PARVANE_VERSION);
}
