// The main window's place on the desktop and the column widths of the channel and server tables,
// as the settings file keeps them.
#include "ui/ParvaneDlg.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"
#include "ui/SettingsReport.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>
#include <QTimerEvent>
#include <QWindowStateChangeEvent>

namespace {

namespace Window = SettingsSchema::Window;
namespace Columns = SettingsSchema::Columns;

const char kNoMaxEvent[] = "nomaxevent";
const int kMissing = -1000000;
const int kLeastWidth = 915;
const int kLeastHeight = 405;
const int kRestoreDelayMs = 50;

QList<QRect> workAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// Whole screens, taskbars and panels included, which workAreas leaves out. Both lists follow the
// order of QGuiApplication::screens(), so one monitor number means the same screen in either of
// them.
QList<QRect> screenGeometries() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->geometry());
    return areas;
}

int primaryScreen() {
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

// Turns "120,,80" into 120, -1, 80: a part that is not a decimal number becomes -1 instead of
// being dropped, so that the widths after it stay with their own columns. An empty text gives an
// empty list.
QList<int> parseWidths(const QString& text) {
    QList<int> widths;
    if (text.isEmpty())
        return widths;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int width = part.toInt(&ok, 10);
        widths.append(ok ? width : -1);
    }
    return widths;
}

QString joinWidths(const QTableWidget* table) {
    QStringList parts;
    for (int column = 0; column < table->columnCount(); ++column)
        parts.append(QString::number(table->columnWidth(column)));
    return parts.join(u',');
}

// Columns past the end of the list, and those marked -1, keep the width they have, and surplus
// widths are ignored, so the list and the table may differ in length.
void applyWidths(QTableWidget* table, const QList<int>& widths) {
    for (int column = 0; column < widths.size() && column < table->columnCount(); ++column)
        if (widths[column] >= 0)
            table->setColumnWidth(column, widths[column]);
}

} // namespace

// The first five references are both input and output: the wanted geometry goes into
// fitWindowPlace and the fitted one comes back through them, so the caller's variables end up
// holding the values used here.
void ParvaneDlg::placeWindow(int& x, int& y, int& width, int& height, int& monitor, bool maximized,
                             int leastWidth, int leastHeight) {
    const WindowPlace place =
        fitWindowPlace(workAreas(), primaryScreen(), {x, y, width, height, monitor}, maximized,
                       {leastWidth, leastHeight}, minimumSize());
    x = place.x;
    y = place.y;
    width = place.width;
    height = place.height;
    monitor = place.monitor;
    // While this property is true, changeEvent passes events straight on. Otherwise the state
    // changes made by the show calls below could overwrite the remembered normal geometry or start
    // the restore timer.
    setProperty(kNoMaxEvent, true);
    if (maximized) {
        resize(width, height);
        move(x, y);
        showMaximized();
    } else {
        // The order differs from the maximized case: there the window is first put on its monitor,
        // here it first leaves the maximized state so that resize and move act on a normal window.
        showNormal();
        resize(width, height);
        move(x, y);
    }
    setProperty(kNoMaxEvent, false);
}

void ParvaneDlg::restoreWindowState() {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    store.beginGroup(Window::Section);
    const QString state = store.value(Window::State, QStringLiteral("norm")).toString();
    normalMonitor = store.value(Window::Monitor, -1).toInt();
    int x = store.value(Window::X, kMissing).toInt();
    int y = store.value(Window::Y, kMissing).toInt();
    int width = store.value(Window::Width, kMissing).toInt();
    int height = store.value(Window::Height, kMissing).toInt();
    // Without keys of its own, the normal geometry falls back to the values just read for the
    // window. These four members stay as read, while placeWindow below fits the local copies and,
    // by reference, normalMonitor.
    normalX = store.value(Window::NormalX, x).toInt();
    normalY = store.value(Window::NormalY, y).toInt();
    normalWidth = store.value(Window::NormalWidth, width).toInt();
    normalHeight = store.value(Window::NormalHeight, height).toInt();
    store.endGroup();
    placeWindow(x, y, width, height, normalMonitor, state == QLatin1String("max"), kLeastWidth,
                kLeastHeight);
}

void ParvaneDlg::saveWindowState() {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE));
    int x = this->x();
    int y = this->y();
    int width = this->width();
    int height = this->height();
    int monitor = 0;
    int mx = x, my = y, mwidth = width, mheight = height;
    store.beginGroup(Window::Section);
    if (windowState() & Qt::WindowMaximized) {
        store.setValue(Window::State, QStringLiteral("max"));
        // A maximized window is stored with the work area of its screen, and its normal geometry
        // comes from the members, since the live size is the maximized one. An index outside the
        // list leaves the window's own position and size in place.
        const QList<QRect> areas = workAreas();
        monitor = maximizedScreen(areas, primaryScreen(), {x, y});
        if (monitor >= 0 && monitor < areas.size()) {
            const QRect area = areas[monitor];
            x = area.left();
            y = area.top();
            width = area.width();
            height = area.height();
        }
        mx = normalX;
        my = normalY;
        mwidth = normalWidth;
        mheight = normalHeight;
    } else {
        store.setValue(Window::State, QStringLiteral("norm"));
        monitor = screenAt(screenGeometries(), {x, y});
    }
    const std::pair<const QString&, int> values[] = {{Window::Monitor, monitor},
                                                     {Window::X, x},
                                                     {Window::Y, y},
                                                     {Window::Width, width},
                                                     {Window::Height, height},
                                                     {Window::NormalX, mx},
                                                     {Window::NormalY, my},
                                                     {Window::NormalWidth, mwidth},
                                                     {Window::NormalHeight, mheight}};
    for (const auto& [key, value] : values)
        store.setValue(key, value);
    store.endGroup();
    saveSettings(store);
}

void ParvaneDlg::reportSettings(const SettingsFault& fault) {
    m_settingsReport->report(fault);
}

// The fault is read after save, so that it covers the write itself, and is passed on without a
// test here.
void ParvaneDlg::saveSettings(QNSettings& store) {
    store.save();
    reportSettings(store.fault());
}

void ParvaneDlg::changeEvent(QEvent* event) {
    const QVariant placing = property(kNoMaxEvent);
    if ((placing.isValid() && placing.toBool()) || event->type() != QEvent::WindowStateChange) {
        QMainWindow::changeEvent(event);
        return;
    }
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // The old state tells the direction: going from normal to maximized ends here and records the
    // geometry to return to, while going from maximized to normal falls through to the timer.
    if (!(change->oldState() & Qt::WindowMaximized)) {
        normalX = x();
        normalY = y();
        normalWidth = width();
        normalHeight = height();
        normalMonitor = screenAt(screenGeometries(), pos());
        QMainWindow::changeEvent(event);
        return;
    }
    // Leaving the maximized state (also by way of minimizing): back to the remembered normal
    // geometry a moment later, once the window manager is done with the change.
    QMainWindow::changeEvent(event);
    startTimer(kRestoreDelayMs);
}

// A timer from startTimer repeats until killed, so the first tick ends it and the placement runs
// once. The normal members themselves are passed by reference and therefore take over the fitted
// values.
void ParvaneDlg::timerEvent(QTimerEvent* event) {
    killTimer(event->timerId());
    placeWindow(normalX, normalY, normalWidth, normalHeight, normalMonitor, false, kLeastWidth,
                kLeastHeight);
}

void ParvaneDlg::readColumnWidths(QNSettings& store) {
    store.beginGroup(Columns::Section);
    channelColumnWidths = parseWidths(store.value(Columns::Channels, QString()).toString());
    serverColumnWidths = parseWidths(store.value(Columns::Servers, QString()).toString());
    store.endGroup();
}

void ParvaneDlg::applyColumnWidths() {
    applyWidths(IDC_CHAN, channelColumnWidths);
    applyWidths(servers, serverColumnWidths);
}

// Sets the values in the caller's store without saving it; saveSettings is what calls save.
void ParvaneDlg::writeColumnWidths(QNSettings& store) {
    store.beginGroup(Columns::Section);
    store.setValue(Columns::Channels, joinWidths(IDC_CHAN));
    store.setValue(Columns::Servers, joinWidths(servers));
    store.endGroup();
}
