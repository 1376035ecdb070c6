/*
 * Building the struct looks up every widget once, by object name and type, below the given window.
 * The pointers are borrowed from the window and must not be used after it is gone. A widget that
 * isn't found leaves a null pointer and a recorded failure, but the test runs on.
 */
#include "tests/guisupport/WindowWidgets.h"

#include "ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// Writing the name once keeps member and object name equal: staFilter becomes
// staFilter(namedChild<QLineEdit>(window, "staFilter")).
#define PARVANE_WIDGET(type, name) name(namedChild<type>(window, #name))

WindowWidgets::WindowWidgets(const QObject& window)
    : PARVANE_WIDGET(QLineEdit, staFilter), PARVANE_WIDGET(QTableWidget, IDC_STA),
      PARVANE_WIDGET(QPushButton, SelectAllStaButton),
      PARVANE_WIDGET(QPushButton, UnSelectAllStaButton), PARVANE_WIDGET(QGroupBox, groupBox1),
      PARVANE_WIDGET(QTableWidget, IDC_CHAN), PARVANE_WIDGET(QLabel, selectedCountLabel),
      PARVANE_WIDGET(QPushButton, selectWildButton), PARVANE_WIDGET(QPushButton, resetButton3),
      PARVANE_WIDGET(QPushButton, queryTimeButton), PARVANE_WIDGET(QPushButton, configButton),
      PARVANE_WIDGET(QLabel, timeFormattextLabel), PARVANE_WIDGET(DateTimeEdit, startTime),
      PARVANE_WIDGET(DateTimeEdit, endTime), PARVANE_WIDGET(QPushButton, getDataButton),
      PARVANE_WIDGET(QCheckBox, editServ), PARVANE_WIDGET(QPushButton, addSButton),
      PARVANE_WIDGET(QPushButton, delSButton), PARVANE_WIDGET(QTableWidget, servers),
      PARVANE_WIDGET(QPushButton, queryButton) {}

#undef PARVANE_WIDGET
