#ifndef PARVANE_UI_SETTINGSREPORT_H
#define PARVANE_UI_SETTINGSREPORT_H

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

struct SettingsFault;
class QWidget;
class UserPrompts;

// Tells the operator when the settings file cannot be read or written, once in a window's
// life: the reason goes to standard error at once, and a message box in the interface language
// follows at a time the window is up. A fault found while the window is being built is shown
// when its event loop runs; one found while it is being destroyed is only printed.
class SettingsReport : public QObject {
    Q_OBJECT

public:
    // The box is shown through the prompts that `prompts` gives when it is shown.
    SettingsReport(QWidget* window, std::function<UserPrompts&()> prompts);

    // Whether the window is up: between the end of its construction and the start of its
    // destruction.
    void setWindowUp(bool up) { m_up = up; }

    // Reports the fault unless it is none or one was reported before.
    void report(const SettingsFault& fault);

    // The text shown for a fault, in the language installed.
    static QString text(const SettingsFault& fault);

private:
    QPointer<QWidget> m_window;
    std::function<UserPrompts&()> m_prompts;
    bool m_up = false;
    bool m_reported = false;
};

#endif
