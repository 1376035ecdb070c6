// The one schema of the settings file "./Parvane.ini": the name of every section and key the
// program reads or writes. Nothing outside this folder writes a section or key name out; it
// uses these.
//
// Each name is the form a save creates a missing line under (upper case for most keys, as the
// file has always had them). The store matches names without regard to letter case, so the same
// name also reads a line written in another case.
#pragma once

#include <QString>

namespace SettingsSchema {

// Section "-CONFIG-": the application configuration and the main window's time window, channel
// mask and sort order. Saved in the order SERVER, OUTPUTBYTEORDER, TIMEFORMAT, WFDDIR, LANG,
// OUTPUTFORMAT, then TIMEBEG, TIMEEND, CH_MASK, chan_sort, SERVER_NAME, SERVER_PORT; VIEWER is
// only read.
namespace Config {
inline const QString Section = QStringLiteral("-CONFIG-");
inline const QString Server = QStringLiteral("SERVER");
inline const QString ServerName = QStringLiteral("SERVER_NAME");
inline const QString ServerPort = QStringLiteral("SERVER_PORT");
inline const QString OutputByteOrder = QStringLiteral("OUTPUTBYTEORDER");
inline const QString TimeFormat = QStringLiteral("TIMEFORMAT");
inline const QString WfdDir = QStringLiteral("WFDDIR");
inline const QString Lang = QStringLiteral("LANG");
inline const QString OutputFormat = QStringLiteral("OUTPUTFORMAT");
inline const QString TimeBeg = QStringLiteral("TIMEBEG");
inline const QString TimeEnd = QStringLiteral("TIMEEND");
inline const QString ChannelMask = QStringLiteral("CH_MASK");
inline const QString ChannelSort = QStringLiteral("chan_sort");
inline const QString Viewer = QStringLiteral("VIEWER");
} // namespace Config

// Section "IDA SERVERS": server n (1, 2, ...) is kept under server<n> (host), server<n>_name,
// server<n>_port, server<n>_protocol and server<n>_network.
namespace Servers {
inline const QString Section = QStringLiteral("IDA SERVERS");
QString hostKey(int n);
QString nameKey(int n);
QString portKey(int n);
QString protocolKey(int n);
QString networkKey(int n);
} // namespace Servers

// Section "WINDOW": the main window's place, saved in the order of these names.
namespace Window {
inline const QString Section = QStringLiteral("WINDOW");
inline const QString State = QStringLiteral("winstate");
inline const QString Monitor = QStringLiteral("monitor");
inline const QString X = QStringLiteral("winx");
inline const QString Y = QStringLiteral("winy");
inline const QString Width = QStringLiteral("winwidth");
inline const QString Height = QStringLiteral("winheight");
inline const QString NormalX = QStringLiteral("mx");
inline const QString NormalY = QStringLiteral("my");
inline const QString NormalWidth = QStringLiteral("mwidth");
inline const QString NormalHeight = QStringLiteral("mheight");
} // namespace Window

// Section "Columns Width": the column widths of the channel table and of the server table.
namespace Columns {
inline const QString Section = QStringLiteral("Columns Width");
inline const QString Channels = QStringLiteral("Width");
inline const QString Servers = QStringLiteral("Serv_width");
} // namespace Columns

// The catalogue: "-STATIONS-" lists the stations (N, STATION<i>), and one section per station
// holds its channels (Selected, N, CH<j>, CH<j>.LCODE, CH<j>.SpS, CH<j>.Selected). A server's
// selection lives in "-STATIONS-_<server key>" (STATION<c>, N) and "<station>_<server key>"
// (CH<k>, CH<k>.LCODE, N).
namespace Catalogue {
inline const QString StationsSection = QStringLiteral("-STATIONS-");
inline const QString Count = QStringLiteral("N");
inline const QString StationPrefix = QStringLiteral("STATION");
inline const QString Selected = QStringLiteral("Selected");
inline const QString ChannelPrefix = QStringLiteral("CH");
inline const QString LocationSuffix = QStringLiteral(".LCODE");
inline const QString RateSuffix = QStringLiteral(".SpS");
inline const QString SelectedSuffix = QStringLiteral(".Selected");
// The section of a server's selected stations: "-STATIONS-_<server key>".
QString selectionSection(const QString& serverKey);
// The section of a station's selected channels under a server: "<station>_<server key>".
QString stationSelectionSection(const QString& station, const QString& serverKey);
} // namespace Catalogue

// The sections of the program, which no station section may take the name of.
inline const QString ProgramSections[] = {Servers::Section, Window::Section, Columns::Section};

} // namespace SettingsSchema
