/*
 * Turns a settings fault into one line on standard error and at most one message box. report()
 * prints first, then shows the box directly if the window is up, or else defers it to the event
 * loop, where the window's state is tested again.
 */
#include "ui/SettingsReport.h"

#include "config/AppConfig.h"
#include "settings/QNSettings.h"
#include "ui/UserPrompts.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>

SettingsReport::SettingsReport(QWidget* window, std::function<UserPrompts&()> prompts)
    : QObject(window), m_window(window), m_prompts(std::move(prompts)) {}

QString SettingsReport::text(const SettingsFault& fault) {
    switch (fault.kind) {
    case SettingsFault::Unreadable:
        return tr("Parvane.ini could not be read: %1\nThe defaults are used, and "
                  "the file is not changed.")
            .arg(fault.reason);
    case SettingsFault::ReadOnly:
        return tr("Parvane.ini is read-only: the settings are not saved");
    case SettingsFault::NotWritten:
        return tr("The settings could not be saved: Parvane.ini was kept as it was\n%1")
            .arg(fault.reason);
    case SettingsFault::None:
        break;
    }
    return QString();
}

void SettingsReport::report(const SettingsFault& fault) {
    if (fault.kind == SettingsFault::None || m_reported)
        return;
    // Set before any box opens, because a box runs its own event loop and a fault reported from
    // there must not open another.
    m_reported = true;
    // The text is built now, so a deferred box keeps the language in force when the fault was
    // reported.
    const QString message = text(fault);
    const QString path = QFileInfo(QString::fromLatin1(SETTINGS_FILE)).absoluteFilePath();
    // The replacement works on a copy: the log gets a single line while the box keeps its line
    // breaks.
    std::fprintf(stderr, "parvane: %s: %s\n", qPrintable(path),
                 qPrintable(QString(message).replace(u'\n', u' ')));
    std::fflush(stderr);
    if (!m_window)
        return;
    if (m_up) {
        m_prompts().message(m_window, QMessageBox::Warning, QStringLiteral("Parvane"), message);
        return;
    }
    // Not up yet, or going: a box now would block construction or destruction. The box waits
    // for the event loop, and is dropped when the window is gone by then.
    QTimer::singleShot(0, this, [this, message] {
        // m_up may have changed since the timer was set, in either direction, so it is its value
        // now that decides.
        if (m_window && m_up)
            m_prompts().message(m_window, QMessageBox::Warning, QStringLiteral("Parvane"), message);
    });
}
