#include "ui/LiveLauncher.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "ui/LangText.h"
#include "ui/ParvaneResults.h"
#include "ui/UserPrompts.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

namespace {

bool isCode(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    return pattern.match(code).hasMatch();
}

} // namespace

LiveLauncher::LiveLauncher(QPushButton* button, QObject* parent)
    : QObject(parent), m_button(button) {
    applyTexts();
}

void LiveLauncher::update(const ServerRecord& server, int marked) {
    m_isi = server.protocol == PROTOCOL_ISI;
    m_marked = marked;
    applyTexts();
}

void LiveLauncher::languageChange(int lang) {
    m_lang = lang;
    applyTexts();
}

void LiveLauncher::applyTexts() {
    m_button->setText(langText(m_lang, "Live", "В реальном времени"));
    m_button->setEnabled(m_isi && m_marked > 0);
    if (!m_isi)
        m_button->setToolTip(langText(m_lang, "Live data needs an ISI server",
                                      "Данные в реальном времени доступны только с сервера ISI"));
    else if (m_marked == 0)
        m_button->setToolTip(langText(m_lang, "Mark the channels to watch live",
                                      "Отметьте каналы для просмотра в реальном времени"));
    else
        m_button->setToolTip(langText(m_lang, "Watch the marked channels as their data arrives",
                                      "Смотреть отмеченные каналы по мере поступления данных"));
}

QStringList LiveLauncher::arguments(const ServerRecord& server, const CNRTSINFO& catalogue) {
    QStringList args{QStringLiteral("--live"),
                     server.host.trimmed() + u':' + QString::number(server.port)};
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            const QString location = channel->lcode.trimmed();
            if (!channel->selected || !isCode(station->name) || !isCode(channel->name) ||
                (!location.isEmpty() && !isCode(location)))
                continue;
            QString selector = station->name + u'.' + channel->name;
            if (!location.isEmpty())
                selector += u'.' + location;
            args << selector;
        }
    }
    return args;
}

bool LiveLauncher::launch(QWidget* parent, const ServerRecord& server, const CNRTSINFO& catalogue) {
    const QStringList args = arguments(server, catalogue);
    if (server.protocol != PROTOCOL_ISI || args.size() < 3)
        return false;
    const QString viewer = ParvaneResults::viewerProgram();
    if (userPrompts().startProgram(viewer, args))
        return true;
    userPrompts().message(parent, QMessageBox::Warning, QStringLiteral("Parvane"),
                          langText(m_lang,
                                   "Failed to run Vantler!\nTried: %1\nThe key VIEWER= in the "
                                   "section -CONFIG- of Parvane.ini chooses another viewer.",
                                   "Не удалось запустить Vantler!\nЗапускалась программа: "
                                   "%1\nДругую программу просмотра задаёт ключ VIEWER= в "
                                   "разделе -CONFIG- файла Parvane.ini.")
                              .arg(QDir::toNativeSeparators(viewer)));
    return false;
}
