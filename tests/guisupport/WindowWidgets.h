// The main window's widgets as the tests reach them: by their object names.
#ifndef PARVANE_TESTS_GUISUPPORT_WINDOWWIDGETS_H
#define PARVANE_TESTS_GUISUPPORT_WINDOWWIDGETS_H

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>

class DateTimeEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The child of `parent` of type W with the object name; the test fails when there is none.
template <class W> W* namedChild(const QObject& parent, const char* name) {
    W* found = parent.findChild<W*>(QString::fromLatin1(name));
    if (found == nullptr)
        ADD_FAILURE() << "no " << name << " in " << parent.objectName().toStdString();
    return found;
}

// The widgets of a main window (ParvaneDlg) that the tests operate and read, each found by its
// object name, which the member's name repeats.
struct WindowWidgets {
    explicit WindowWidgets(const QObject& window);

    QLineEdit* staFilter;
    QTableWidget* IDC_STA;
    QPushButton* SelectAllStaButton;
    QPushButton* UnSelectAllStaButton;
    QGroupBox* groupBox1;
    QTableWidget* IDC_CHAN;
    QLabel* selectedCountLabel;
    QPushButton* selectWildButton;
    QPushButton* resetButton3;
    QPushButton* queryTimeButton;
    QPushButton* configButton;
    QLabel* timeFormattextLabel;
    DateTimeEdit* startTime;
    DateTimeEdit* endTime;
    QPushButton* getDataButton;
    QCheckBox* editServ;
    QPushButton* addSButton;
    QPushButton* delSButton;
    QTableWidget* servers;
    QPushButton* queryButton;
};

// The widgets of `window`, looked up afresh.
inline WindowWidgets ui(const QObject& window) {
    return WindowWidgets(window);
}

#endif
