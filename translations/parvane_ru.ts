<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AmplitudeAxis</name>
    <message>
        <source>a</source>
        <translation>а</translation>
    </message>
    <message>
        <source>f</source>
        <translation>ф</translation>
    </message>
    <message>
        <source>p</source>
        <translation>п</translation>
    </message>
    <message>
        <source>n</source>
        <translation>н</translation>
    </message>
    <message>
        <source>µ</source>
        <translation>мк</translation>
    </message>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>k</source>
        <translation>к</translation>
    </message>
    <message>
        <source>M</source>
        <translation>М</translation>
    </message>
    <message>
        <source>G</source>
        <translation>Г</translation>
    </message>
    <message>
        <source>T</source>
        <translation>Т</translation>
    </message>
    <message>
        <source>P</source>
        <translation>П</translation>
    </message>
    <message>
        <source>E</source>
        <translation>Э</translation>
    </message>
</context>
<context>
    <name>ArchiveSync</name>
    <message>
        <source>the server gives no data times for %1</source>
        <translation>сервер не сообщает времена данных для %1</translation>
    </message>
    <message>
        <source>cannot create the folder %1</source>
        <translation>не удаётся создать папку %1</translation>
    </message>
</context>
<context>
    <name>CliArchive</name>
    <message>
        <source>; run again with --rebuild to set it aside and make it anew</source>
        <translation>; запустите снова с --rebuild, чтобы отложить её и создать заново</translation>
    </message>
    <message>
        <source>the damaged database was set aside as %1; the index is made anew</source>
        <translation>повреждённая база данных отложена как %1; индекс создаётся заново</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>%1: day files %2 (read %3, unchanged %4, gone %5); rows of the archive %6 in %7</source>
        <translation>%1: суточных файлов %2 (прочитано %3, без изменений %4, исчезло %5); строк архива %6 в %7</translation>
    </message>
    <message>
        <source>read %1: %2 rows</source>
        <translation>прочитан %1: строк %2</translation>
    </message>
    <message>
        <source>read %1 from byte %2: %3 rows</source>
        <translation>прочитан %1 с байта %2: строк %3</translation>
    </message>
    <message>
        <source>day file %1 of %2</source>
        <translation>суточный файл %1 из %2</translation>
    </message>
    <message>
        <source>stopped by %1; what was indexed is kept; run again to index the rest</source>
        <translation>остановлено: %1; проиндексированное сохранено; запустите снова, чтобы проиндексировать остальное</translation>
    </message>
    <message>
        <source>no archive folder %1</source>
        <translation>нет папки архива %1</translation>
    </message>
</context>
<context>
    <name>CliCatalogue</name>
    <message>
        <source>it may be an XFER server: try --protocol xfer</source>
        <translation>возможно, это сервер XFER: попробуйте --protocol xfer</translation>
    </message>
    <message>
        <source>it may be an ISI server: try --protocol isi</source>
        <translation>возможно, это сервер ISI: попробуйте --protocol isi</translation>
    </message>
    <message>
        <source>the host name &apos;%1&apos; cannot be resolved</source>
        <translation>не удалось найти адрес сервера по имени &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 did not answer as an %2 server (%3); %4</source>
        <translation>%1 не ответил как сервер %2 (%3); %4</translation>
    </message>
    <message>
        <source>%1 has none of the channels asked for</source>
        <translation>на %1 нет ни одного из запрошенных каналов</translation>
    </message>
    <message>
        <source>%1 refused the request: %2%3</source>
        <translation>%1 отклонил запрос: %2%3</translation>
    </message>
    <message>
        <source> (%1 attempts)</source>
        <translation> (попыток: %1)</translation>
    </message>
    <message>
        <source>%1 closed the connection without an answer (%2)</source>
        <translation>%1 закрыл соединение, не ответив (%2)</translation>
    </message>
    <message>
        <source>%1 sent a list entry larger than any entry can be (%2)</source>
        <translation>%1 прислал элемент списка больше допустимого размера (%2)</translation>
    </message>
    <message>
        <source>stopped by %1</source>
        <translation>остановлено: %1</translation>
    </message>
    <message>
        <source>cannot load the catalogue from %1: %2</source>
        <translation>не удалось загрузить каталог с %1: %2</translation>
    </message>
</context>
<context>
    <name>CliConfig</name>
    <message>
        <source>%1 cannot be read (%2): the defaults apply</source>
        <translation>%1 не читается (%2): действуют значения по умолчанию</translation>
    </message>
    <message>
        <source>none (no %1 in %2): the defaults apply</source>
        <translation>нет (в %2 нет %1): действуют значения по умолчанию</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный параметр &apos;%1&apos;</translation>
    </message>
    <message>
        <source>settings file</source>
        <translation>файл настроек</translation>
    </message>
    <message>
        <source>server</source>
        <translation>сервер</translation>
    </message>
    <message>
        <source>output order</source>
        <translation>порядок байтов</translation>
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
        <source>time format</source>
        <translation>формат времени</translation>
    </message>
    <message>
        <source>output folder</source>
        <translation>папка вывода</translation>
    </message>
    <message>
        <source>language</source>
        <translation>язык</translation>
    </message>
    <message>
        <source>English</source>
        <translation>английский</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>русский</translation>
    </message>
</context>
<context>
    <name>CliFetch</name>
    <message>
        <source>warning: no channel of %1 matches %2</source>
        <translation>предупреждение: ни один канал %1 не подходит под %2</translation>
    </message>
    <message>
        <source>no channel to fetch</source>
        <translation>нет каналов для загрузки</translation>
    </message>
    <message>
        <source>%1 samples in %2 of %3</source>
        <translation>отсчётов: %1, %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n row</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n rows</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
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
        <source>%1: no data in the window</source>
        <translation>%1: нет данных за период</translation>
    </message>
    <message>
        <source>%1 has no channel %2</source>
        <translation>на %1 нет канала %2</translation>
    </message>
    <message>
        <source>the reconnection attempts ran out; the last: </source>
        <translation>попытки переподключения исчерпаны; последняя: </translation>
    </message>
    <message>
        <source>the link broke and the reconnection attempts ran out</source>
        <translation>соединение прервалось, попытки переподключения исчерпаны</translation>
    </message>
    <message>
        <source>the link broke and could not be repaired</source>
        <translation>соединение прервалось и не восстановлено</translation>
    </message>
    <message>
        <source>the link broke and --on-error ignore ended the transfer</source>
        <translation>соединение прервалось, и --on-error ignore завершил передачу</translation>
    </message>
    <message>
        <source>stopped by %1 at %2% of the window; incomplete: %3</source>
        <translation>остановлено: %1 на %2% периода; не полностью: %3</translation>
    </message>
    <message>
        <source>what had arrived was converted: </source>
        <translation>полученное сконвертировано: </translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>ничего не записано</translation>
    </message>
    <message>
        <source>done: %1 written to %2</source>
        <translation>готово: %1 записано в %2</translation>
    </message>
    <message>
        <source> before any data came</source>
        <translation> до прихода данных</translation>
    </message>
    <message>
        <source>transfer from %1 aborted; nothing was written</source>
        <translation>передача с %1 прервана; ничего не записано</translation>
    </message>
    <message>
        <source>incomplete: %1 at %2% of the window; what had arrived was converted: %3</source>
        <translation>не полностью: %1 на %2% периода; полученное сконвертировано: %3</translation>
    </message>
    <message>
        <source>%1 selects %2</source>
        <translation>%1 выбирает %2</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>no connection to %1</source>
        <translation>нет соединения с %1</translation>
    </message>
    <message numerus="yes">
        <source> after %n attempt</source>
        <translation>
            <numerusform> после %n попытки</numerusform>
            <numerusform> после %n попыток</numerusform>
            <numerusform> после %n попыток</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> after %n attempts</source>
        <translation>
            <numerusform> после %n попытки</numerusform>
            <numerusform> после %n попыток</numerusform>
            <numerusform> после %n попыток</numerusform>
        </translation>
    </message>
    <message>
        <source>no connection to %1 within %2 s (--connect-timeout)</source>
        <translation>нет соединения с %1 за %2 с (--connect-timeout)</translation>
    </message>
    <message>
        <source>give the port once: in --host HOST:PORT or with --port P</source>
        <translation>укажите порт один раз: в --host HOST:PORT или в --port P</translation>
    </message>
</context>
<context>
    <name>CliSelectors</name>
    <message>
        <source>cannot read the channel file %1: %2</source>
        <translation>не удаётся прочитать файл каналов %1: %2</translation>
    </message>
</context>
<context>
    <name>CliSession</name>
    <message>
        <source>a closed standard output (SIGPIPE)</source>
        <translation>закрыт стандартный вывод (SIGPIPE)</translation>
    </message>
    <message>
        <source>signal %1</source>
        <translation>сигнал %1</translation>
    </message>
</context>
<context>
    <name>CliSummary</name>
    <message numerus="yes">
        <source>done with warnings: %1 written to %2; %n packet skipped for a bad time</source>
        <translation>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакет пропущен из-за неверного времени</numerusform>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакет пропущен из-за неверного времени</numerusform>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакет пропущен из-за неверного времени</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>done with warnings: %1 written to %2; %n packets skipped for a bad time</source>
        <translation>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакет пропущен из-за неверного времени</numerusform>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакета пропущено из-за неверного времени</numerusform>
            <numerusform>готово с предупреждениями: записано %1 в %2; %n пакетов пропущено из-за неверного времени</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CliSync</name>
    <message>
        <source>warning: %1 has no channel %2</source>
        <translation>предупреждение: на %1 нет канала %2</translation>
    </message>
    <message>
        <source>warning: %1; not synced</source>
        <translation>предупреждение: %1; не синхронизировано</translation>
    </message>
    <message>
        <source>%1: %2 of %3 fetched, %4 samples, %5 the server did not have</source>
        <translation>%1: получено %2 из %3, отсчётов: %4; на сервере не было: %5</translation>
    </message>
    <message numerus="yes">
        <source>%n span</source>
        <translation>
            <numerusform>%n интервала</numerusform>
            <numerusform>%n интервалов</numerusform>
            <numerusform>%n интервалов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n spans</source>
        <translation>
            <numerusform>%n интервала</numerusform>
            <numerusform>%n интервалов</numerusform>
            <numerusform>%n интервалов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gap</source>
        <translation>
            <numerusform>%n разрыв</numerusform>
            <numerusform>%n разрыва</numerusform>
            <numerusform>%n разрывов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n gaps</source>
        <translation>
            <numerusform>%n разрыв</numerusform>
            <numerusform>%n разрыва</numerusform>
            <numerusform>%n разрывов</numerusform>
        </translation>
    </message>
    <message>
        <source>stopped by %1; what had arrived was written (%2 samples); run again to fetch the rest</source>
        <translation>остановлено: %1; полученное записано (отсчётов: %2); запустите снова, чтобы загрузить остальное</translation>
    </message>
    <message>
        <source>incomplete: the link broke; %1 samples written; run again to fetch the rest</source>
        <translation>не полностью: соединение прервалось; записано отсчётов: %1; запустите снова, чтобы загрузить остальное</translation>
    </message>
    <message>
        <source>done: %1 samples appended to %2</source>
        <translation>готово: в %2 добавлено отсчётов: %1</translation>
    </message>
    <message>
        <source>transfer aborted</source>
        <translation>передача прервана</translation>
    </message>
    <message>
        <source>none of the channels can be synced</source>
        <translation>ни один канал нельзя синхронизировать</translation>
    </message>
    <message>
        <source>nothing to fetch: %1 holds all the server has of %2</source>
        <translation>загружать нечего: в %1 есть всё, что есть на сервере для %2</translation>
    </message>
    <message numerus="yes">
        <source>%n channel</source>
        <translation>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channels</source>
        <translation>
            <numerusform>%n канала</numerusform>
            <numerusform>%n каналов</numerusform>
            <numerusform>%n каналов</numerusform>
        </translation>
    </message>
    <message>
        <source>no channel to sync</source>
        <translation>нет каналов для синхронизации</translation>
    </message>
    <message>
        <source>%1 on %2 is not archived: its day file %3 cannot be used (%4) and is left as it is</source>
        <translation>%1 за %2 не архивирован: его суточный файл %3 нельзя использовать (%4), он оставлен как есть</translation>
    </message>
    <message>
        <source>incomplete: not every day is archived; move the day files named away and run again</source>
        <translation>не полностью: архивированы не все сутки; уберите названные суточные файлы и запустите снова</translation>
    </message>
</context>
<context>
    <name>CommandLineTexts</name>
    <message>
        <source>bad time &apos;%1&apos; for %2: expected epoch seconds, a UTC date and time such as 2011-05-03T12:34:23 or 2011-05-03, a day of the year such as 2011-123 or 2011:123-12:34:23.000, or a time relative to now such as now, now-1h or -30m</source>
        <translation>неверное время &apos;%1&apos; для %2: ожидаются секунды от 1970 года, дата и время UTC, например 2011-05-03T12:34:23 или 2011-05-03, день года, например 2011-123 или 2011:123-12:34:23.000, или время относительно текущего, например now, now-1h или -30m</translation>
    </message>
    <message>
        <source>bad channel &apos;%1&apos;: expected [NET.]STA.CHA[.LOC], LOC -- for none, wildcards *, ? and [...]</source>
        <translation>неверный канал &apos;%1&apos;: ожидается [NET.]STA.CHA[.LOC], LOC -- для потока без кода местоположения, шаблоны *, ? и [...]</translation>
    </message>
    <message>
        <source>%1 (see --help)</source>
        <translation>%1 (см. --help)</translation>
    </message>
    <message>
        <source>bad server &apos;%1&apos; for %2: expected HOST or HOST:PORT, PORT from 1 to 65535</source>
        <translation>неверный сервер &apos;%1&apos; для %2: ожидается HOST или HOST:PORT, PORT от 1 до 65535</translation>
    </message>
</context>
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
    <message>
        <source>Done with warnings (packets skipped for a bad time: %1)</source>
        <translation>Готово с предупреждениями (пакетов пропущено из-за неверного времени: %1)</translation>
    </message>
    <message>
        <source>%1 was written by another retrieval while this one ran: it was kept, and nothing was written</source>
        <translation>Файл %1 записала другая загрузка, пока шла эта: он оставлен как есть, ничего не записано</translation>
    </message>
    <message>
        <source>Waiting: a fetch (process %2, started %3) is writing into %1</source>
        <translation>Ожидание: в папку %1 пишет fetch (процесс %2, запущен %3)</translation>
    </message>
    <message>
        <source>Waiting: Parvane (process %2, started %3) is writing into %1</source>
        <translation>Ожидание: в папку %1 пишет Parvane (процесс %2, запущен %3)</translation>
    </message>
</context>
<context>
    <name>LiveLauncher</name>
    <message>
        <source>Live</source>
        <translation>В реальном времени</translation>
    </message>
    <message>
        <source>Live data needs an ISI server</source>
        <translation>Данные в реальном времени доступны только с сервера ISI</translation>
    </message>
    <message>
        <source>Mark the channels to watch live</source>
        <translation>Отметьте каналы для просмотра в реальном времени</translation>
    </message>
    <message>
        <source>Watch the marked channels as their data arrives</source>
        <translation>Смотреть отмеченные каналы по мере поступления данных</translation>
    </message>
</context>
<context>
    <name>LiveTexts</name>
    <message>
        <source>Vantler: live data from %1</source>
        <translation>Vantler: данные в реальном времени с %1</translation>
    </message>
    <message>
        <source>Scrolling</source>
        <translation>Прокрутка</translation>
    </message>
    <message>
        <source>Helicorder</source>
        <translation>Барабан</translation>
    </message>
    <message>
        <source>Span</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Строки</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Часы</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>Ограничение</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 ч</translation>
    </message>
    <message>
        <source>%1 x row spacing</source>
        <translation>%1 x шаг строк</translation>
    </message>
    <message>
        <source>latency %1</source>
        <translation>задержка %1</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Соединение...</translation>
    </message>
    <message>
        <source>Receiving</source>
        <translation>Приём данных</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Повторное соединение...</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>No data yet</source>
        <translation>Данных пока нет</translation>
    </message>
    <message>
        <source>Live data is not available in this build of vantler</source>
        <translation>Данные в реальном времени недоступны в этой сборке vantler</translation>
    </message>
    <message>
        <source>%1 from %2 to %3 UTC</source>
        <translation>%1 с %2 по %3 UTC</translation>
    </message>
    <message>
        <source>Memory budget %1 MiB: each stream keeps the last %2 hours</source>
        <translation>Бюджет памяти %1 МиБ: каждый поток хранит последние %2 ч</translation>
    </message>
    <message>
        <source>Drums</source>
        <translation>Барабаны</translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation>Вкладки</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>%1: packets refused: %2 (%3)</source>
        <translation>%1: отброшено пакетов: %2 (%3)</translation>
    </message>
    <message>
        <source>its time lies ahead of the clock</source>
        <translation>время пакета впереди часов</translation>
    </message>
    <message>
        <source>its sample rate is not the stream&apos;s</source>
        <translation>частота отсчётов не та, что у потока</translation>
    </message>
</context>
<context>
    <name>MiniSeedExport</name>
    <message>
        <source>%1: not written: %2</source>
        <translation>%1: не записано: %2</translation>
    </message>
    <message>
        <source>%1: no sample in the span; not written</source>
        <translation>%1: в интервале нет отсчётов; не записано</translation>
    </message>
    <message>
        <source>no sample to write to %1</source>
        <translation>нет отсчётов для записи в %1</translation>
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
    <message>
        <source>Network</source>
        <translation>Сеть</translation>
    </message>
    <message>
        <source>The network code &quot;%1&quot; is refused: it must be one or two characters, each a capital letter A-Z or a digit 0-9.</source>
        <translation>Код сети «%1» не принят: он должен состоять из одного или двух символов, каждый из которых — заглавная латинская буква A-Z или цифра 0-9.</translation>
    </message>
    <message>
        <source>Choose a folder for the miniSEED files</source>
        <translation>Выберите папку для файлов miniSEED</translation>
    </message>
    <message>
        <source>%1 already holds %2 of the selected channels&apos; miniSEED files. Replace them?</source>
        <translation>В папке %1 уже есть файлы miniSEED выбранных каналов: %2. Заменить их?</translation>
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
    <message>
        <source>First sample in the file</source>
        <translation>Первый отсчёт в файле</translation>
    </message>
    <message>
        <source>Last sample in the file</source>
        <translation>Последний отсчёт в файле</translation>
    </message>
    <message>
        <source>miniSEED folder:</source>
        <translation>Папка miniSEED:</translation>
    </message>
</context>
<context>
    <name>PictureExport</name>
    <message>
        <source>cannot write %1</source>
        <translation>не удаётся записать %1</translation>
    </message>
</context>
<context>
    <name>ProcessingTexts</name>
    <message>
        <source>demean</source>
        <translation>без среднего</translation>
    </message>
    <message>
        <source>detrend</source>
        <translation>без тренда</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>ФВЧ</translation>
    </message>
    <message>
        <source>LP</source>
        <translation>ФНЧ</translation>
    </message>
    <message>
        <source>BP</source>
        <translation>ПФ</translation>
    </message>
    <message>
        <source>zero-phase</source>
        <translation>нуль-фазовый</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>%1: corner %2 Hz is not between 0 and the Nyquist frequency %3 Hz; the trace is left unfiltered</source>
        <translation>%1: частота среза %2 Гц не лежит между 0 и частотой Найквиста %3 Гц; трасса оставлена без фильтра</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>Remove &amp;mean</source>
        <translation>Убрать &amp;среднее</translation>
    </message>
    <message>
        <source>Remove &amp;trend</source>
        <translation>Убрать &amp;тренд</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Фильтр:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>High-pass</source>
        <translation>Высоких частот</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>Низких частот</translation>
    </message>
    <message>
        <source>Band-pass</source>
        <translation>Полосовой</translation>
    </message>
    <message>
        <source>Low corner, Hz:</source>
        <translation>Нижний срез, Гц:</translation>
    </message>
    <message>
        <source>High corner, Hz:</source>
        <translation>Верхний срез, Гц:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Порядок:</translation>
    </message>
    <message>
        <source>&amp;Zero-phase</source>
        <translation>&amp;Нуль-фазовый</translation>
    </message>
    <message>
        <source>Apply to:</source>
        <translation>Применить к:</translation>
    </message>
    <message>
        <source>All traces</source>
        <translation>Всем трассам</translation>
    </message>
    <message>
        <source>Picked trace</source>
        <translation>Выбранной трассе</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Сбросить</translation>
    </message>
    <message>
        <source>%1 UTC   %2   sample %3: %4</source>
        <translation>%1 UTC   %2   отсчёт %3: %4</translation>
    </message>
    <message>
        <source>%1: %2 s, min %3, max %4, p-p %5, mean %6, RMS %7</source>
        <translation>%1: %2 с, мин %3, макс %4, размах %5, среднее %6, СКЗ %7</translation>
    </message>
    <message>
        <source>%1: no samples in the span</source>
        <translation>%1: в интервале нет отсчётов</translation>
    </message>
    <message>
        <source>Scale per trace</source>
        <translation>Масштаб по трассе</translation>
    </message>
    <message>
        <source>Robust scale</source>
        <translation>Устойчивый масштаб</translation>
    </message>
    <message>
        <source>Common scale</source>
        <translation>Общий масштаб</translation>
    </message>
    <message>
        <source>&amp;Analysis</source>
        <translation>&amp;Анализ</translation>
    </message>
    <message>
        <source>Amplitude &amp;spectrum of the selection</source>
        <translation>Амплитудный &amp;спектр выделения</translation>
    </message>
    <message>
        <source>Spectro&amp;gram of the picked trace</source>
        <translation>Спектро&amp;грамма выбранной трассы</translation>
    </message>
    <message>
        <source>Amplitude spectrum: %1</source>
        <translation>Амплитудный спектр: %1</translation>
    </message>
    <message>
        <source>Spectrogram: %1</source>
        <translation>Спектрограмма: %1</translation>
    </message>
    <message>
        <source>%1 Hz: %2</source>
        <translation>%1 Гц: %2</translation>
    </message>
    <message>
        <source>Window, samples:</source>
        <translation>Окно, отсчётов:</translation>
    </message>
    <message>
        <source>Overlap, %:</source>
        <translation>Перекрытие, %:</translation>
    </message>
    <message>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>Select a span of a trace with Shift + drag first</source>
        <translation>Сначала выделите интервал трассы: Shift + перетаскивание</translation>
    </message>
    <message>
        <source>Pick a trace in the channel list first</source>
        <translation>Сначала выберите трассу в списке каналов</translation>
    </message>
    <message>
        <source>Too few samples in view for a spectrum</source>
        <translation>Слишком мало отсчётов для спектра</translation>
    </message>
    <message>
        <source>BS</source>
        <translation>РФ</translation>
    </message>
    <message>
        <source>Band-stop</source>
        <translation>Режекторный</translation>
    </message>
    <message>
        <source>A band-pass or band-stop needs its low corner below its high corner</source>
        <translation>У полосового и режекторного фильтров нижний срез должен быть ниже верхнего</translation>
    </message>
    <message>
        <source>from the first value</source>
        <translation>от первого значения</translation>
    </message>
    <message>
        <source>from 0</source>
        <translation>от 0</translation>
    </message>
    <message>
        <source>Start each pass from &amp;0 (as ObsPy), not at its first value</source>
        <translation>Начинать каждый проход с &amp;0 (как ObsPy), а не с первого значения</translation>
    </message>
    <message>
        <source>nm</source>
        <translation>нм</translation>
    </message>
    <message>
        <source>nm at %1 s</source>
        <translation>нм при %1 с</translation>
    </message>
    <message>
        <source>counts: no calibration</source>
        <translation>отсчёты: нет калибровки</translation>
    </message>
    <message>
        <source>%1: a row has no calibration (calib 0); the trace stays in counts</source>
        <translation>%1: у строки нет калибровки (calib 0); трасса остаётся в отсчётах</translation>
    </message>
    <message>
        <source>Counts</source>
        <translation>Отсчёты</translation>
    </message>
    <message>
        <source>Nanometres</source>
        <translation>Нанометры</translation>
    </message>
    <message>
        <source>%1 nm (%2 counts)</source>
        <translation>%1 нм (%2 отсч.)</translation>
    </message>
    <message>
        <source>&amp;Export as CSV...</source>
        <translation>&amp;Экспорт в CSV...</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удаётся записать %1</translation>
    </message>
</context>
<context>
    <name>SdsArchive</name>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>shorter than one record</source>
        <translation>короче одной записи</translation>
    </message>
    <message>
        <source>not miniSEED</source>
        <translation>не miniSEED</translation>
    </message>
    <message>
        <source>holds records of %1, not %2</source>
        <translation>содержит записи %1, а не %2</translation>
    </message>
    <message>
        <source>%1: %2; left as it is</source>
        <translation>%1: %2; оставлен как есть</translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation>символическая ссылка</translation>
    </message>
    <message>
        <source>a partial record at its end cannot be cut off</source>
        <translation>неполную запись в его конце не удаётся отрезать</translation>
    </message>
    <message>
        <source>%1: a partial record (%2 bytes) at its end was cut off</source>
        <translation>%1: неполная запись в конце (байт: %2) отрезана</translation>
    </message>
</context>
<context>
    <name>SdsArchiveLock</name>
    <message>
        <source>a follow (process %1, started %2) is writing into the archive %3 and goes on until it is stopped; stop it first</source>
        <translation>в архив %3 пишет follow (процесс %1, запущен %2) и не закончит, пока его не остановят; сначала остановите его</translation>
    </message>
    <message>
        <source>a sync (process %1, started %2) is writing into the archive %3; try again when it has finished</source>
        <translation>в архив %3 пишет sync (процесс %1, запущен %2); повторите, когда он закончит</translation>
    </message>
    <message>
        <source>another process is writing into the archive %1 (it holds the lock file %2); try again when it has finished</source>
        <translation>в архив %1 пишет другой процесс (он держит файл блокировки %2); повторите, когда он закончит</translation>
    </message>
</context>
<context>
    <name>SegmentReader</name>
    <message>
        <source>cannot open data file %1: %2</source>
        <translation>не удаётся открыть файл данных %1: %2</translation>
    </message>
    <message>
        <source>foff %1 is past the end of data file %2 (%3 bytes)</source>
        <translation>foff %1 за концом файла данных %2 (%3 байт)</translation>
    </message>
    <message>
        <source>data file %1 is %2 bytes short (%3 samples from offset %4 need %5 bytes, it has %6); showing the %7 samples there</source>
        <translation>в файле данных %1 не хватает %2 байт (%3 отсчётам от смещения %4 нужно %5 байт, в нём %6); показаны имеющиеся %7 отсчётов</translation>
    </message>
    <message>
        <source>the memory budget of %1 MiB is used up; its %2 samples are not shown</source>
        <translation>бюджет памяти %1 МиБ исчерпан; его %2 отсчётов не показаны</translation>
    </message>
    <message>
        <source>its %1 samples do not fit the memory budget (%2 MiB left of %3 MiB); drawn as the least and greatest of each %4 samples</source>
        <translation>его %1 отсчётов не помещаются в бюджет памяти (осталось %2 МиБ из %3 МиБ); нарисованы наименьшее и наибольшее из каждых %4 отсчётов</translation>
    </message>
    <message>
        <source>cannot read data file %1: %2</source>
        <translation>не удаётся прочитать файл данных %1: %2</translation>
    </message>
    <message>
        <source>not enough memory for its %1 samples; they are not shown</source>
        <translation>не хватает памяти для его %1 отсчётов; они не показаны</translation>
    </message>
    <message>
        <source>unknown datatype &quot;%1&quot;; its samples are not shown</source>
        <translation>неизвестный тип данных &quot;%1&quot;; его отсчёты не показаны</translation>
    </message>
    <message>
        <source>names no data file</source>
        <translation>не называет файла данных</translation>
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
    <name>TraceSet</name>
    <message>
        <source>: reads data file %1 outside the table&apos;s folder</source>
        <translation>: читает файл данных %1 вне папки таблицы</translation>
    </message>
    <message>
        <source>%1 more lines could not be read</source>
        <translation>не удалось прочитать ещё строк: %1</translation>
    </message>
    <message>
        <source>not enough memory to read %1</source>
        <translation>не хватает памяти, чтобы прочитать %1</translation>
    </message>
</context>
<context>
    <name>ViewerTexts</name>
    <message>
        <source>Vantler</source>
        <translation>Vantler</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Export as PNG...</source>
        <translation>&amp;Экспорт в PNG...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>Show &amp;all</source>
        <translation>Показать &amp;всё</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <source>sps</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Loading %1...</source>
        <translation>Загрузка %1...</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удаётся записать %1</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>Не удаётся открыть %1</translation>
    </message>
    <message>
        <source>Open &amp;folder...</source>
        <translation>Открыть &amp;папку...</translation>
    </message>
    <message>
        <source>Export as &amp;SVG...</source>
        <translation>Экспорт в &amp;SVG...</translation>
    </message>
    <message>
        <source>wfdisc tables and miniSEED files (*.wfdisc *.mseed *.msd *.miniseed);;wfdisc tables (*.wfdisc);;miniSEED files (*.mseed *.msd *.miniseed);;All files (*)</source>
        <translation>Таблицы wfdisc и файлы miniSEED (*.wfdisc *.mseed *.msd *.miniseed);;Таблицы wfdisc (*.wfdisc);;Файлы miniSEED (*.mseed *.msd *.miniseed);;Все файлы (*)</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg)</source>
        <translation>Рисунки SVG (*.svg)</translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation>Размер рисунка</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Высота:</translation>
    </message>
    <message>
        <source>Export &amp;data as miniSEED...</source>
        <translation>Экспорт &amp;данных в miniSEED...</translation>
    </message>
    <message>
        <source>miniSEED files (*.mseed)</source>
        <translation>Файлы miniSEED (*.mseed)</translation>
    </message>
</context>
<context>
    <name>WfdiscReader</name>
    <message>
        <source>malformed line: %1 fields where a wfdisc line has 20</source>
        <translation>искажённая строка: %1 полей, а в строке wfdisc их 20</translation>
    </message>
    <message>
        <source>malformed line: its fields do not line up with the wfdisc columns</source>
        <translation>искажённая строка: её поля не совпадают со столбцами wfdisc</translation>
    </message>
    <message>
        <source>malformed line: %1 &quot;%2&quot; %3</source>
        <translation>искажённая строка: %1 &quot;%2&quot; %3</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>row %1 (%2)</source>
        <translation>строка %1 (%2)</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>: longer than %1 bytes, no wfdisc line</source>
        <translation>: длиннее %1 байт, это не строка wfdisc</translation>
    </message>
    <message>
        <source>: the table has more than %1 rows; the rest is not read</source>
        <translation>: в таблице больше %1 строк; остальные не прочитаны</translation>
    </message>
    <message>
        <source>is not a time</source>
        <translation>не является временем</translation>
    </message>
    <message>
        <source>is not a sample count</source>
        <translation>не является числом отсчётов</translation>
    </message>
    <message>
        <source>is not a positive sample rate</source>
        <translation>не является положительной частотой дискретизации</translation>
    </message>
    <message>
        <source>is not a file offset</source>
        <translation>не является смещением в файле</translation>
    </message>
    <message>
        <source>puts the last sample past the year 2286</source>
        <translation>ставит последний отсчёт после 2286 года</translation>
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
    <message>
        <source>Output format:</source>
        <translation>Формат вывода:</translation>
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
