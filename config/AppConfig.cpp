/*
 * Keeps the program's settings in globals and copies them to and from the settings store.
 * loadConfig and saveConfig handle the same keys in one section, so a new setting belongs in both;
 * the time span, the output file and the current server are not stored here. The channel sort
 * order has its own text form, such as "2,desc", with a parser and a formatter that mirror each
 * other.
 */
#include "config/AppConfig.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

#include <clocale>

QString serverHost = QString::fromLatin1(DEFAULT_SERVER_HOST);
int outputByteOrder = 0;
int outputFormat = 0;
int timeFormat = 0;
QString wfdDir = QStringLiteral("./");
int lang = 0;
double timeBeg = 0;
double timeEnd = 1;
QString outputFile;
ServerRecord currentServer;

namespace {

namespace Config = SettingsSchema::Config;

// The folder is held with forward slashes and written with backslashes.
QString withSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

QString withBackslashes(QString path) {
    return path.replace(u'/', u'\\');
}

// Text that is not a decimal number, or is negative, falls back to column 0.
int columnNumber(const QString& text) {
    bool ok = false;
    const int column = text.toInt(&ok, 10);
    return ok && column >= 0 ? column : 0;
}

} // namespace

bool isSameServer(const ServerRecord& a, const ServerRecord& b) {
    return a.host == b.host && a.port == b.port && a.protocol == b.protocol;
}

// Missing keys get the same defaults as the initial values above.
void loadConfig(QNSettings& store) {
    store.beginGroup(Config::Section);
    serverHost = store.value(Config::Server, QString::fromLatin1(DEFAULT_SERVER_HOST)).toString();
    outputByteOrder = store.value(Config::OutputByteOrder, 0).toInt();
    timeFormat = store.value(Config::TimeFormat, 0).toInt();
    wfdDir = withSlashes(store.value(Config::WfdDir, QStringLiteral("./")).toString());
    lang = store.value(Config::Lang, 0).toInt();
    outputFormat = store.value(Config::OutputFormat, 0).toInt();
    store.endGroup();
}

void saveConfig(QNSettings& store) {
    store.beginGroup(Config::Section);
    store.setValue(Config::Server, serverHost);
    store.setValue(Config::OutputByteOrder, outputByteOrder);
    store.setValue(Config::TimeFormat, timeFormat);
    // "./" is stored as ".\" and turned back by loadConfig.
    store.setValue(Config::WfdDir, withBackslashes(wfdDir));
    store.setValue(Config::Lang, lang);
    store.setValue(Config::OutputFormat, outputFormat);
    store.endGroup();
}

ChannelSort parseChannelSort(const QString& text) {
    ChannelSort sort;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        sort.column = columnNumber(text);
        return sort;
    }
    sort.column = columnNumber(text.left(comma));
    // Only "asc", in any letter case, sorts ascending; other text after the comma, even none,
    // means descending.
    sort.descending = text.mid(comma + 1).compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0;
    return sort;
}

QString formatChannelSort(const ChannelSort& sort) {
    return QString::number(sort.column) +
           (sort.descending ? QLatin1String(",desc") : QLatin1String(",asc"));
}

// Applies to the whole process: C functions such as printf and strtod then use a point as decimal
// sign.
void keepNumericLocaleC() {
    std::setlocale(LC_NUMERIC, "C");
}
