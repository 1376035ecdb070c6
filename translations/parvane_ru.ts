<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ExchangeTexts</name>
    <message numerus="yes">
        <source>%n attempt</source>
        <translation>
            <numerusform>%n попытка</numerusform>
            <numerusform>%n попытки</numerusform>
            <numerusform>%n попыток</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attempts</source>
        <translation>
            <numerusform>%n попытка</numerusform>
            <numerusform>%n попытки</numerusform>
            <numerusform>%n попыток</numerusform>
        </translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>отменено</translation>
    </message>
    <message>
        <source>the host name could not be resolved</source>
        <translation>не удалось найти адрес сервера по имени</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>в соединении отказано</translation>
    </message>
    <message>
        <source>no answer within the time-out</source>
        <translation>нет ответа за время ожидания</translation>
    </message>
    <message>
        <source>the server closed the link</source>
        <translation>сервер закрыл соединение</translation>
    </message>
    <message>
        <source>the server refused the request</source>
        <translation>сервер отклонил запрос</translation>
    </message>
    <message>
        <source>a malformed reply</source>
        <translation>искажённый ответ сервера</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message numerus="yes">
        <source>%n station</source>
        <translation>
            <numerusform>%n станция</numerusform>
            <numerusform>%n станции</numerusform>
            <numerusform>%n станций</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stations</source>
        <translation>
            <numerusform>%n станция</numerusform>
            <numerusform>%n станции</numerusform>
            <numerusform>%n станций</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channel</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channels</source>
        <translation>
            <numerusform>%n канал</numerusform>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message>
        <source>No catalogue</source>
        <translation>Каталог не загружен</translation>
    </message>
    <message>
        <source>%1 from the saved catalogue</source>
        <translation>%1 из сохранённого каталога</translation>
    </message>
    <message>
        <source>%1 from %2, %3 UTC</source>
        <translation>%1 с сервера %2, %3 UTC</translation>
    </message>
</context>
<context>
    <name>JobTexts</name>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Temporary file creation error</source>
        <translation>Не удалось создать временный файл</translation>
    </message>
    <message>
        <source>Alloc Simple Data Request error</source>
        <translation>Ошибка при выполнении isiAllocSimpleDataRequest</translation>
    </message>
    <message>
        <source>Initiate Data Request error</source>
        <translation>Ошибка при выполнении isiInitiateDataRequest</translation>
    </message>
    <message>
        <source>The server refused the request: alert %1 (%2)</source>
        <translation>Сервер отклонил запрос: сигнал %1 (%2)</translation>
    </message>
    <message>
        <source>NRTS server i/o error</source>
        <translation>Ошибка при обмене данных с NRTS-сервером</translation>
    </message>
    <message>
        <source>Press:</source>
        <translation>Нажмите:</translation>
    </message>
    <message>
        <source>&apos;Ignore&apos; to convert received packets</source>
        <translation>&quot;Игнорировать&quot;, чтобысконвертировать уже полученные пакеты данных</translation>
    </message>
    <message>
        <source>&apos;Retry&apos; to request the rest of data</source>
        <translation>&quot;Повторить&quot;, чтобы запросить остаток данных</translation>
    </message>
    <message>
        <source>&apos;Abort&apos; to abort data transmission and drop received data</source>
        <translation>&quot;Прервать&quot;, чтобы прервать передачу и отказаться от полученных данных</translation>
    </message>
    <message>
        <source>Temporary file write error</source>
        <translation>Ошибка при записи во временный файл</translation>
    </message>
    <message>
        <source>Temporary file read error: %1</source>
        <translation>Ошибка при чтении временного файла: %1</translation>
    </message>
    <message>
        <source>Wfdisc write error</source>
        <translation>Ошибка при записи wfdisc</translation>
    </message>
    <message>
        <source>Data file write error</source>
        <translation>Ошибка при записи файла данных</translation>
    </message>
    <message>
        <source>A packet of %1 was skipped: its time %2 is no valid data time</source>
        <translation>Пакет %1 пропущен: его время %2 не является допустимым временем данных</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Нет данных за период</translation>
    </message>
    <message>
        <source>%1 is a folder, not a wfdisc table</source>
        <translation>%1 — это папка, а не таблица wfdisc</translation>
    </message>
    <message>
        <source>Waiting: another retrieval is writing into %1</source>
        <translation>Ожидание: в папку %1 пишет другая загрузка</translation>
    </message>
    <message>
        <source>Stopped while waiting for %1: nothing was written</source>
        <translation>Остановлено во время ожидания папки %1: ничего не записано</translation>
    </message>
    <message>
        <source>Cannot write into the output folder</source>
        <translation>Нельзя записывать в папку вывода</translation>
    </message>
    <message>
        <source>The old table %1 was kept as it was</source>
        <translation>Прежняя таблица %1 оставлена без изменений</translation>
    </message>
    <message>
        <source>Removed %1, left by process %2, which no longer runs</source>
        <translation>Удалён файл %1, оставленный процессом %2, который больше не работает</translation>
    </message>
</context>
<context>
    <name>ParvaneDlg</name>
    <message>
        <source>No channel selected</source>
        <translation>Ни один канал не выбран</translation>
    </message>
    <message>
        <source>Wrong time interval</source>
        <translation>Неверно задан временной интервал</translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation>Выберите файл</translation>
    </message>
    <message>
        <source>wfdisc files (*.wfdisc)</source>
        <translation>Файлы wfdisc (*.wfdisc)</translation>
    </message>
    <message>
        <source>Load Config from NRTS server error</source>
        <translation>Ошибка при загрузке конфигурации с NRTS-сервера</translation>
    </message>
    <message>
        <source>Identical servers found. Only one copy is left</source>
        <translation>Найдены одинаковые серверы. Оставлен только один экземпляр</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>Файл %1 уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>Add a new server</source>
        <translation>Добавить новый сервер</translation>
    </message>
    <message>
        <source>Remove a selected server</source>
        <translation>Удалить выбранный сервер</translation>
    </message>
    <message>
        <source>Server&apos;s name</source>
        <translation>Имя сервера</translation>
    </message>
    <message>
        <source>NRTS Server</source>
        <translation>Сервер NRTS</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Станции</translation>
    </message>
    <message>
        <source>Filter stations</source>
        <translation>Фильтр станций</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>Убрать все</translation>
    </message>
    <message>
        <source>Unselect all station</source>
        <translation>Снять выделение со всех станций</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Select all station</source>
        <translation>Выбрать все станции</translation>
    </message>
    <message>
        <source>Stations &amp;&amp; Channels</source>
        <translation>Станции и каналы</translation>
    </message>
    <message>
        <source>Select channels with wildcards</source>
        <translation>Выбрать каналы по шаблону</translation>
    </message>
    <message>
        <source>Mark the channels shown whose code matches a mask such as BH? or *Z</source>
        <translation>Отметить показанные каналы, код которых подходит под шаблон, например BH? или *Z</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Убрать выделение</translation>
    </message>
    <message>
        <source>Unmark every channel shown in the table</source>
        <translation>Снять отметки со всех каналов, показанных в таблице</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>Time interval</source>
        <translation>Временной интервал</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Время конца</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>Get data</source>
        <translation>Получить данные</translation>
    </message>
    <message>
        <source>Fetch the marked channels over the time interval into a wfdisc table</source>
        <translation>Получить данные отмеченных каналов за временной интервал в таблицу wfdisc</translation>
    </message>
    <message>
        <source>Query
server</source>
        <translation>Запросить
сервер</translation>
    </message>
    <message>
        <source>Ask the current server for its stations and channels</source>
        <translation>Запросить у текущего сервера его станции и каналы</translation>
    </message>
    <message>
        <source>Update times</source>
        <translation>Обновить времена</translation>
    </message>
    <message>
        <source>Ask the server for the first and last data time of each channel (Tbeg, Tend)</source>
        <translation>Запросить у сервера время начала и конца данных каждого канала</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language, time format and byte order of the data files</source>
        <translation>Язык, формат времени и порядок байтов в файлах данных</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Станция</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Tbeg</source>
        <translation>Начало данных</translation>
    </message>
    <message>
        <source>Tend</source>
        <translation>Конец данных</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Times not updated: %1</source>
        <translation>Времена не обновлены: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n station</source>
        <comment>from n stations</comment>
        <translation>
            <numerusform>%n станции</numerusform>
            <numerusform>%n станций</numerusform>
            <numerusform>%n станций</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stations</source>
        <comment>from n stations</comment>
        <translation>
            <numerusform>%n станции</numerusform>
            <numerusform>%n станций</numerusform>
            <numerusform>%n станций</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 in %2 will be fetched</source>
        <translation>К получению: %1 с %2</translation>
    </message>
    <message>
        <source> (%1 of them in unchecked stations)</source>
        <translation> (из них в неотмеченных станциях: %1)</translation>
    </message>
</context>
<context>
    <name>ParvaneResults</name>
    <message>
        <source>Results</source>
        <translation>Результаты</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Станция</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Samp./Sec.</source>
        <translation>Зам./сек.</translation>
    </message>
    <message>
        <source>Tbeg.</source>
        <translation>Начало данных</translation>
    </message>
    <message>
        <source>Tend.</source>
        <translation>Конец данных</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Отсчёты</translation>
    </message>
    <message>
        <source>Gaps</source>
        <translation>Разрывы</translation>
    </message>
    <message>
        <source>Start of the channel&apos;s last continuous segment</source>
        <translation>Начало последнего непрерывного отрезка данных канала</translation>
    </message>
    <message>
        <source>End of the channel&apos;s last continuous segment</source>
        <translation>Конец последнего непрерывного отрезка данных канала</translation>
    </message>
    <message>
        <source>wfdisc table:</source>
        <translation>Таблица wfdisc:</translation>
    </message>
    <message>
        <source>Break / Stop</source>
        <translation>Прервать / Остановить</translation>
    </message>
    <message>
        <source>View Data</source>
        <translation>Посмотреть данные</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Failed to run Vantler!
Tried: %1
The key VIEWER= in the section -CONFIG- of Parvane.ini chooses another viewer.</source>
        <translation>Не удалось запустить Vantler!
Запускалась программа: %1
Другую программу просмотра задаёт ключ VIEWER= в разделе -CONFIG- файла Parvane.ini.</translation>
    </message>
    <message>
        <source>; attempts: %1</source>
        <translation>; попыток: %1</translation>
    </message>
</context>
<context>
    <name>ServerWaitDialog</name>
    <message>
        <source>Asking the server %1 ...</source>
        <translation>Запрос к серверу %1 ...</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>Отмена ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Соединение ...</translation>
    </message>
    <message>
        <source>Connection attempt %1 of %2</source>
        <translation>Попытка соединения %1 из %2</translation>
    </message>
    <message>
        <source>Connection attempt %1</source>
        <translation>Попытка соединения %1</translation>
    </message>
</context>
<context>
    <name>SettingsReport</name>
    <message>
        <source>Parvane.ini could not be read: %1
The defaults are used, and the file is not changed.</source>
        <translation>Не удалось прочитать файл Parvane.ini: %1
Используются настройки по умолчанию, файл не изменяется.</translation>
    </message>
    <message>
        <source>Parvane.ini is read-only: the settings are not saved</source>
        <translation>Файл Parvane.ini доступен только для чтения: настройки не сохраняются</translation>
    </message>
    <message>
        <source>The settings could not be saved: Parvane.ini was kept as it was
%1</source>
        <translation>Не удалось сохранить настройки: файл Parvane.ini оставлен без изменений
%1</translation>
    </message>
</context>
<context>
    <name>TimeFormat</name>
    <message>
        <source>MM.DD.YYYY hour:min:sec</source>
        <translation>ММ.ДД.ГГГГ час:мин:сек</translation>
    </message>
    <message>
        <source>YYYY.DDD hour:min:sec</source>
        <translation>ГГГГ.ДДД час:мин:сек</translation>
    </message>
    <message>
        <source>hour:min:sec DD/MM/YYYY</source>
        <translation>час:мин:сек ДД/ММ/ГГГГ</translation>
    </message>
</context>
<context>
    <name>configDlg</name>
    <message>
        <source>Parvane Configuration</source>
        <translation>Настройки Parvane</translation>
    </message>
    <message>
        <source>Program&apos;s interface</source>
        <translation>Интерфейс программы</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>English (английский)</source>
        <translation>Английский (English)</translation>
    </message>
    <message>
        <source>Russian (русский)</source>
        <translation>Русский (Russian)</translation>
    </message>
    <message>
        <source>Output byte order</source>
        <translation>Порядок байт результата</translation>
    </message>
    <message>
        <source>little-endian (intel)</source>
        <translation>little-endian (intel)</translation>
    </message>
    <message>
        <source>big-endian (sparc)</source>
        <translation>big-endian (sparc)</translation>
    </message>
    <message>
        <source>Time format</source>
        <translation>Формат времени</translation>
    </message>
    <message>
        <source>MM.DD.YYYY hour:min:sec</source>
        <translation>ММ.ДД.ГГГГ час:мин:сек</translation>
    </message>
    <message>
        <source>YYYY.DDD hour:min:sec</source>
        <translation>ГГГГ.ДДД час:мин:сек</translation>
    </message>
    <message>
        <source>hour:min:sec DD/MM/YYYY</source>
        <translation>час:мин:сек ДД/ММ/ГГГГ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>parvaneWcard</name>
    <message>
        <source>Select channels</source>
        <translation>Выберите каналы</translation>
    </message>
    <message>
        <source>Enter wildcards mask (*, ?, [0-9], [a-z])</source>
        <translation>Введите маску шаблона (*, ?, [0-9], [a-z])</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
</TS>
