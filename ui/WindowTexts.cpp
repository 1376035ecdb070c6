#include "ui/WindowTexts.h"

#include "ui/LangText.h"

WindowTexts WindowTexts::forLanguage(int language) {
    WindowTexts t;
    t.noChannel = langText(language, "No channel selected", "Ни один канал не выбран");
    t.wrongInterval = langText(language, "Wrong time interval", "Неверно задан временной интервал");
    t.fileCaption = langText(language, "Choose a file", "Выберите файл");
    t.fileFilter = langText(language, "wfdisc files (*.wfdisc)", "Файлы wfdisc (*.wfdisc)");
    t.loadError = langText(language, "Load Config from NRTS server error",
                           "Ошибка при загрузке конфигурации с NRTS-сервера");
    t.duplicates = langText(language, "Identical servers found. Only one copy is left",
                            "Найдены одинаковые серверы. Оставлен только один экземпляр");
    t.networkCode = langText(
        language,
        "The network code \"%1\" is refused: it must be one or two characters, each a capital "
        "letter A-Z or a digit 0-9.",
        "Код сети «%1» не принят: он должен состоять из одного или двух символов, каждый из "
        "которых — заглавная латинская буква A-Z или цифра 0-9.");
    t.replace = langText(language, "%1 already exists. Replace it?",
                         "Файл %1 уже существует. Заменить его?");
    return t;
}
