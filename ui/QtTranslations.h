#pragma once

// Qt's own texts (the buttons of message boxes, the file dialog, the context menus of text
// fields) in the interface language `language`: Qt's Russian catalogue for any value other than
// 0, Qt's built-in English for 0. The catalogue is read from Qt's translations folder (Debian's
// qt6-translations-l10n) the first time it is wanted and stays loaded. Needs the application
// object. False when the Russian catalogue cannot be loaded: Qt's texts then stay English.
bool useQtTranslations(int language);
