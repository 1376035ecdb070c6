/*
 * Each prompt is appended to a public list of the recorder and answered at once from a field the
 * test has set, so nothing waits for an operator and the test can check afterwards what was asked.
 * The parent widget is ignored throughout. The scratch folder works on the whole process, since
 * the working folder is shared by all its threads.
 */
#include "tests/guisupport/PromptRecorder.h"

#include <QDir>

#include <algorithm>

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

void PromptRecorder::message(QWidget*, QMessageBox::Icon icon, const QString& title,
                             const QString& text) {
    messages.push_back({icon, title, text});
}

QString PromptRecorder::saveFileName(QWidget*, const QString& caption, const QString& folder,
                                     const QString& filter) {
    fileDialogs.push_back({caption, folder, filter});
    return fileName;
}

QString PromptRecorder::existingFolder(QWidget*, const QString& caption, const QString& folder) {
    fileDialogs.push_back({caption, folder, QString()});
    return fileName;
}

bool PromptRecorder::confirm(QWidget*, const QString& title, const QString& text) {
    confirmations.push_back({QMessageBox::Question, title, text});
    return confirmAnswer;
}

QMessageBox::StandardButton PromptRecorder::retryAbortIgnore(QWidget*, const QString&,
                                                             const QString& text) {
    questions.push_back(text);
    if (answers.empty())
        return QMessageBox::Ignore;
    // The question is already recorded, so the index starts at 0. With two answers, questions 1, 2
    // and 3 take indexes 0, 1 and 1.
    return answers[std::min(questions.size(), answers.size()) - 1];
}

bool PromptRecorder::startProgram(const QString& program, const QStringList& arguments) {
    started.push_back(QStringList{program} + arguments);
    return startSucceeds;
}

WorkingFolder::WorkingFolder() : m_previous(QDir::currentPath()) {
    m_entered = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder() {
    // This runs before m_dir is destroyed, so the process has left the scratch folder by the time
    // QTemporaryDir removes it.
    QDir::setCurrent(m_previous);
}

bool WorkingFolder::isValid() const {
    return m_entered;
}
