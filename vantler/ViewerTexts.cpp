#include "vantler/ViewerTexts.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

const ViewerTexts& viewerTexts(int lang) {
    static const ViewerTexts english{
        QStringLiteral("Vantler"),
        QStringLiteral("&File"),
        QStringLiteral("&Open..."),
        QStringLiteral("&Export as PNG..."),
        QStringLiteral("&Quit"),
        QStringLiteral("&View"),
        QStringLiteral("Show &all"),
        QStringLiteral("Channels"),
        QStringLiteral("Messages"),
        QStringLiteral("sps"),
        QStringLiteral("No data"),
        QStringLiteral("Loading %1..."),
        QStringLiteral("wfdisc tables (*.wfdisc);;All files (*)"),
        QStringLiteral("PNG images (*.png)"),
        QStringLiteral("Cannot write %1"),
        QStringLiteral("Cannot open %1"),
    };
    static const ViewerTexts russian{
        QStringLiteral("Vantler"),
        QString::fromUtf8("&Файл"),
        QString::fromUtf8("&Открыть..."),
        QString::fromUtf8("&Экспорт в PNG..."),
        QString::fromUtf8("&Выход"),
        QString::fromUtf8("&Вид"),
        QString::fromUtf8("Показать &всё"),
        QString::fromUtf8("Каналы"),
        QString::fromUtf8("Сообщения"),
        QString::fromUtf8("Гц"),
        QString::fromUtf8("Нет данных"),
        QString::fromUtf8("Загрузка %1..."),
        QString::fromUtf8("Таблицы wfdisc (*.wfdisc);;Все файлы (*)"),
        QString::fromUtf8("Изображения PNG (*.png)"),
        QString::fromUtf8("Не удаётся записать %1"),
        QString::fromUtf8("Не удаётся открыть %1"),
    };
    return lang == 0 ? english : russian;
}

int readLanguage(const QString& settingsFile) {
    QNSettings store(settingsFile, true);
    store.beginGroup(SettingsSchema::Config::Section);
    const int lang = store.value(SettingsSchema::Config::Lang, 0).toInt();
    store.endGroup();
    return lang;
}
