#include "vantler/ViewerTexts.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

const ViewerTexts& viewerTexts(int lang) {
    static const ViewerTexts english{
        QStringLiteral("Vantler"),
        QStringLiteral("&File"),
        QStringLiteral("&Open..."),
        QStringLiteral("Open &folder..."),
        QStringLiteral("&Export as PNG..."),
        QStringLiteral("Export as &SVG..."),
        QStringLiteral("&Quit"),
        QStringLiteral("&View"),
        QStringLiteral("Show &all"),
        QStringLiteral("Channels"),
        QStringLiteral("Messages"),
        QStringLiteral("sps"),
        QStringLiteral("No data"),
        QStringLiteral("Loading %1..."),
        QStringLiteral("wfdisc tables and miniSEED files (*.wfdisc *.mseed *.msd *.miniseed);;"
                       "wfdisc tables (*.wfdisc);;miniSEED files (*.mseed *.msd *.miniseed);;"
                       "All files (*)"),
        QStringLiteral("PNG images (*.png)"),
        QStringLiteral("SVG pictures (*.svg)"),
        QStringLiteral("Cannot write %1"),
        QStringLiteral("Cannot open %1"),
        QStringLiteral("Picture size"),
        QStringLiteral("Width:"),
        QStringLiteral("Height:"),
    };
    static const ViewerTexts russian{
        QStringLiteral("Vantler"),
        QString::fromUtf8("&Файл"),
        QString::fromUtf8("&Открыть..."),
        QString::fromUtf8("Открыть &папку..."),
        QString::fromUtf8("&Экспорт в PNG..."),
        QString::fromUtf8("Экспорт в &SVG..."),
        QString::fromUtf8("&Выход"),
        QString::fromUtf8("&Вид"),
        QString::fromUtf8("Показать &всё"),
        QString::fromUtf8("Каналы"),
        QString::fromUtf8("Сообщения"),
        QString::fromUtf8("Гц"),
        QString::fromUtf8("Нет данных"),
        QString::fromUtf8("Загрузка %1..."),
        QString::fromUtf8("Таблицы wfdisc и файлы miniSEED (*.wfdisc *.mseed *.msd *.miniseed);;"
                          "Таблицы wfdisc (*.wfdisc);;Файлы miniSEED (*.mseed *.msd *.miniseed);;"
                          "Все файлы (*)"),
        QString::fromUtf8("Изображения PNG (*.png)"),
        QString::fromUtf8("Рисунки SVG (*.svg)"),
        QString::fromUtf8("Не удаётся записать %1"),
        QString::fromUtf8("Не удаётся открыть %1"),
        QString::fromUtf8("Размер рисунка"),
        QString::fromUtf8("Ширина:"),
        QString::fromUtf8("Высота:"),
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
