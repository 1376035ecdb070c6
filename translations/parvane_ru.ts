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
    <name>ArchiveStreamLocks</name>
    <message>
        <source>another process is writing the stream %1 of the archive whose database is %2 (it left no word of who it is); try again when it has finished</source>
        <translation>поток %1 архива с базой данных %2 пишет другой процесс (он не оставил сведений о себе); повторите, когда он закончит</translation>
    </message>
    <message>
        <source>a follow (process %1 on %2, started %3) is writing the stream %4 and goes on until it is stopped; stop it first</source>
        <translation>поток %4 пишет follow (процесс %1 на %2, запущен %3) и не закончит, пока его не остановят; сначала остановите его</translation>
    </message>
    <message>
        <source>a sync (process %1 on %2, started %3) is writing the stream %4; try again when it has finished</source>
        <translation>поток %4 пишет sync (процесс %1 на %2, запущен %3); повторите, когда он закончит</translation>
    </message>
    <message>
        <source>%1 (process %2 on %3, started %4) is writing the stream %5; try again when it has finished</source>
        <translation>поток %5 пишет %1 (процесс %2 на %3, запущен %4); повторите, когда он закончит</translation>
    </message>
    <message>
        <source>the locks of streams are kept in a PostgreSQL database (postgresql://...); %1 is none</source>
        <translation>блокировки потоков хранятся в базе данных PostgreSQL (postgresql://...); %1 ею не является</translation>
    </message>
    <message>
        <source>no locks of streams are held</source>
        <translation>блокировки потоков не удерживаются</translation>
    </message>
    <message>
        <source>the locks of the streams in %1 were lost</source>
        <translation>блокировки потоков в %1 потеряны</translation>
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
    <message>
        <source>the server&apos;s packets were refused: %1 skipped for a bad time</source>
        <translation>пакеты сервера отвергнуты: пропущено из-за неверного времени: %1</translation>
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
    <message>
        <source>Usage: parvane-cli archive index --archive ROOT [--index FILE|URI] [--rebuild]
                                 [--quiet | --verbose]
Brings the database of an SDS archive up to date with its day files: the time-series
index (the tables tsindex and tsindex_summary as mseedindex makes them, which ObsPy&apos;s
TSIndex client reads), beside the ledger of the spans the archive is missing. A day
file unchanged since it was read is not read again; one that grew is read from the end of
its last record indexed on; one that shrank or changed is read again; the rows of files
gone from the archive are removed. Symbolic links and temporary files are left out. It
may run while sync or follow write into the archive: the rows of each file change in one
transaction, and a run that is stopped or killed keeps what it did.

  --archive ROOT        the archive&apos;s top folder (ROOT/YEAR/NET/STA/CHA.D/...)
  --index FILE|URI      the database: a file (default ROOT/archive.sqlite; made when
                        missing) or, for an archive several machines write into, a
                        PostgreSQL database postgresql://USER@HOST:PORT/DB (its tables
                        made when missing; a password is best kept in ~/.pgpass)
  --rebuild             read every day file again; a database that is damaged (or a file
                        that is none) is first set aside as FILE.damaged and made anew,
                        without the ledger it held
  --quiet               errors only on standard error
  --verbose             also each day file read

It says on standard error how many day files it found, read, found unchanged and found
gone, and how many rows the index has of the archive. Exit status: 0 done (day files that
are not miniSEED are named, their records before the foreign bytes indexed), 2 an error
(no archive at ROOT, a database that cannot be opened or is damaged), 128+N stopped by
signal N (what was indexed until then is kept).

Examples:
  parvane-cli archive index --archive sds
  parvane-cli archive index --archive sds --index sds-index.sqlite --rebuild
</source>
        <translation>Использование: parvane-cli archive index --archive ROOT [--index FILE|URI] [--rebuild]
                                 [--quiet | --verbose]
Приводит базу данных архива SDS в соответствие с его суточными файлами: индекс временных
рядов (таблицы tsindex и tsindex_summary, как их делает mseedindex и читает клиент
TSIndex в ObsPy) рядом с журналом интервалов, которых архиву недостаёт. Суточный файл,
не менявшийся с прошлого чтения, не читается снова; выросший читается с конца своей
последней проиндексированной записи; уменьшившийся или изменившийся читается заново;
строки файлов, исчезнувших из архива, удаляются. Символические ссылки и временные файлы
пропускаются. Может работать, пока sync или follow пишут в архив: строки каждого файла
меняются одной транзакцией, и остановленный или убитый запуск сохраняет сделанное.

  --archive ROOT        верхняя папка архива (ROOT/YEAR/NET/STA/CHA.D/...)
  --index FILE|URI      база данных: файл (по умолчанию ROOT/archive.sqlite; создаётся, если
                        его нет) или, для архива, в который пишут несколько машин, база
                        данных PostgreSQL postgresql://USER@HOST:PORT/DB (её таблицы
                        создаются, если их нет; пароль лучше хранить в ~/.pgpass)
  --rebuild             прочитать все суточные файлы заново; повреждённая база данных
                        (или файл, который ею не является) сначала откладывается как
                        FILE.damaged и создаётся заново, без журнала, который в ней был
  --quiet               на стандартный поток ошибок только ошибки
  --verbose             ещё и каждый прочитанный суточный файл

На стандартный поток ошибок сообщает, сколько суточных файлов найдено, прочитано,
найдено без изменений и исчезнувшими, и сколько строк архива в индексе. Код возврата:
0 готово (суточные файлы, которые не miniSEED, называются, их записи до чужих байтов
индексируются), 2 ошибка (нет архива в ROOT, базу данных нельзя открыть или она
повреждена), 128+N остановлено сигналом N (проиндексированное до того сохраняется).

Примеры:
  parvane-cli archive index --archive sds
  parvane-cli archive index --archive sds --index sds-index.sqlite --rebuild
</translation>
    </message>
    <message>
        <source>a command is needed: index, status or check</source>
        <translation>нужна команда: index, status или check</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>неизвестная команда &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: parvane-cli archive check --archive ROOT [--channel SELECTORS]
Reads every record of every day file of an SDS archive, its samples decoded, and prints
a line for each problem on standard output (&quot;FILE: byte N: what&quot;), then a summary:
  - bytes that are no miniSEED record, and records cut short (a writer stopped
    mid-record, or bytes lost);
  - damaged records: a header that cannot be read, samples that do not decode into the
    count the header gives, or Steim frames whose last sample is not the one decoded;
  - records of another stream than the file&apos;s name gives, or of another day;
  - records with samples at the times of another record&apos;s of the stream, in one day file
    (records out of order) or across day files: overlaps, and duplicates (the same times
    and samples).
It goes stream by stream and day by day, so its memory stays bounded whatever the size of
the archive: a record is compared with the stream&apos;s records of its day file and of the
files before that reach into its day. The archive&apos;s database is neither read nor changed.

  --archive ROOT        the archive&apos;s top folder (ROOT/YEAR/NET/STA/CHA.D/...)
  --channel SELECTORS   only these streams: [NET.]STA.CHA[.LOC] as for fetch, wildcards
                        allowed, several separated by commas or the option repeated
                        (default all)

Exit status: 0 no problem found, 3 problems found (each printed), 2 an error (no archive
at ROOT, bad arguments), 128+N stopped by signal N.

Examples:
  parvane-cli archive check --archive sds
  parvane-cli archive check --archive sds --channel PAR1.LHZ,PAR1.HHZ.00
</source>
        <translation>Использование: parvane-cli archive check --archive ROOT [--channel SELECTORS]
Читает каждую запись каждого суточного файла архива SDS, декодируя её отсчёты, и
печатает на стандартный вывод строку на каждую проблему (&quot;FILE: byte N: что&quot;), затем
итог:
  - байты, которые не являются записью miniSEED, и оборванные записи (запись прервалась
    посередине или байты потеряны);
  - повреждённые записи: заголовок нельзя прочитать, отсчёты не декодируются в число,
    которое даёт заголовок, или последний отсчёт кадров Steim не совпадает с
    декодированным;
  - записи другого потока, чем говорит имя файла, или другого дня;
  - записи с отсчётами на временах отсчётов другой записи потока, в одном суточном файле
    (записи не по порядку) или в разных: перекрытия и дубликаты (те же времена и отсчёты).
Идёт поток за потоком и день за днём, так что память остаётся ограниченной при любом
размере архива: запись сравнивается с записями потока в её суточном файле и в
предыдущих файлах, заходящих в её день. База данных архива не читается и не меняется.

  --archive ROOT        верхняя папка архива (ROOT/YEAR/NET/STA/CHA.D/...)
  --channel SELECTORS   только эти потоки: [NET.]STA.CHA[.LOC], как у fetch, шаблоны
                        допускаются, несколько через запятую или повтором параметра
                        (по умолчанию все)

Код возврата: 0 проблем не найдено, 3 найдены проблемы (каждая напечатана), 2 ошибка
(нет архива в ROOT, неверные аргументы), 128+N остановлено сигналом N.

Примеры:
  parvane-cli archive check --archive sds
  parvane-cli archive check --archive sds --channel PAR1.LHZ,PAR1.HHZ.00
</translation>
    </message>
    <message>
        <source>Usage: parvane-cli archive status --archive ROOT [--index FILE|URI] [--channel SELECTORS]
                                  [--since T] [--until T] [--format text|csv|json]
Says what an SDS archive holds of each stream and why the rest is missing. It first
brings the archive&apos;s database up to date with the day files as &apos;archive index&apos; does (a
day file unchanged since it was read is not read again), then reads it: for each stream
of the time-series index and of the ledger of missing spans, its first and last sample,
the share of the span held (the time its continuous pieces cover within the span, each
from its first to its last sample, over the span&apos;s length: the availability percentage of
ObsPy&apos;s TSIndex client), its gaps (breaks between the pieces) and each missing span with
its cause from the ledger: not yet fetched (also where the ledger says nothing), the
server had none (and when it was asked), refused (and why), or lost to the server&apos;s loop
(older than the server&apos;s oldest data); then the totals.

  --archive ROOT        the archive&apos;s top folder (ROOT/YEAR/NET/STA/CHA.D/...)
  --index FILE|URI      the database (default ROOT/archive.sqlite; made when missing), or
                        a PostgreSQL URI as for archive index
  --channel SELECTORS   only these streams: [NET.]STA.CHA[.LOC] as for fetch, wildcards
                        allowed, several separated by commas or the option repeated
                        (default all)
  --since T             the span starts at T (default each stream&apos;s first sample); T as
                        fetch takes it: 2021-01-01T12:00:00, 2021-001, epoch seconds, now-7d
  --until T             the span ends at T (default each stream&apos;s last sample)
  --format text|csv|json
                        text for people (default), or CSV or JSON for scripts

CSV has a header line, then a line per stream (record &quot;stream&quot;: first_sample,
last_sample, the span&apos;s start and end, its seconds, held_seconds, percentage, gaps), per
missing span (&quot;missing&quot;: start, end, seconds, cause, asked, reason), for the totals
(&quot;total&quot;) and for the missing time of each cause (&quot;total_missing&quot;). JSON is one object
with the same fields under &quot;streams&quot; (each with its &quot;missing&quot; spans) and &quot;total&quot;.
Times are UTC (2021-01-01T00:00:00.000000Z), numbers have a decimal point whatever the
locale, and the causes are NotFetched, ServerHadNone, Refused and OlderThanServer.

Exit status: 0 reported, 1 no stream to report (none matches --channel), 2 an error (no
archive at ROOT, bad arguments, a database that cannot be opened or is damaged), 128+N
stopped by signal N while the index was brought up to date.

Examples:
  parvane-cli archive status --archive sds
  parvane-cli archive status --archive sds --channel PAR1.LHZ --since 2021-01-01 --format csv
  parvane-cli archive status --archive sds --since 2021-01-01 --until 2021-01-02 --format json
</source>
        <translation>Использование: parvane-cli archive status --archive ROOT [--index FILE|URI] [--channel SELECTORS]
                                  [--since T] [--until T] [--format text|csv|json]
Сообщает, что архив SDS хранит для каждого потока и почему недостаёт остального. Сначала
приводит базу данных архива в соответствие с суточными файлами, как &apos;archive index&apos;
(суточный файл, не менявшийся с прошлого чтения, не читается снова), затем читает её:
для каждого потока индекса временных рядов и журнала недостающих интервалов его первый
и последний отсчёт, долю интервала, которая есть (время, покрытое его непрерывными
кусками в интервале, каждый от первого до последнего отсчёта, к длине интервала:
процент доступности клиента TSIndex в ObsPy), его разрывы (промежутки между кусками) и
каждый недостающий интервал с причиной из журнала: ещё не загружен (также где журнал
ничего не говорит), на сервере не было (и когда спрашивали), отклонён (и почему) или
потерян в петле сервера (старше самых старых данных сервера); затем итоги.

  --archive ROOT        верхняя папка архива (ROOT/YEAR/NET/STA/CHA.D/...)
  --index FILE|URI      база данных (по умолчанию ROOT/archive.sqlite; создаётся, если её
                        нет) или URI PostgreSQL, как у archive index
  --channel SELECTORS   только эти потоки: [NET.]STA.CHA[.LOC], как у fetch, шаблоны
                        допускаются, несколько через запятую или повтором параметра
                        (по умолчанию все)
  --since T             интервал начинается в T (по умолчанию с первого отсчёта каждого
                        потока); T как у fetch: 2021-01-01T12:00:00, 2021-001, секунды от
                        1970 года, now-7d
  --until T             интервал заканчивается в T (по умолчанию последним отсчётом каждого
                        потока)
  --format text|csv|json
                        текст для людей (по умолчанию) или CSV или JSON для скриптов

В CSV строка заголовка, затем строка на поток (запись &quot;stream&quot;: first_sample,
last_sample, начало и конец интервала, его секунды, held_seconds, percentage, gaps), на
недостающий интервал (&quot;missing&quot;: start, end, seconds, cause, asked, reason), для итогов
(&quot;total&quot;) и для недостающего времени каждой причины (&quot;total_missing&quot;). JSON — один
объект с теми же полями в &quot;streams&quot; (каждый со своими интервалами &quot;missing&quot;) и &quot;total&quot;.
Времена в UTC (2021-01-01T00:00:00.000000Z), в числах десятичная точка при любой
локали, причины — NotFetched, ServerHadNone, Refused и OlderThanServer.

Код возврата: 0 отчёт напечатан, 1 нет потоков для отчёта (ни один не подходит под
--channel), 2 ошибка (нет архива в ROOT, неверные аргументы, базу данных нельзя открыть
или она повреждена), 128+N остановлено сигналом N, пока обновлялся индекс.

Примеры:
  parvane-cli archive status --archive sds
  parvane-cli archive status --archive sds --channel PAR1.LHZ --since 2021-01-01 --format csv
  parvane-cli archive status --archive sds --since 2021-01-01 --until 2021-01-02 --format json
</translation>
    </message>
</context>
<context>
    <name>CliArchiveCheck</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>a damaged record: its header cannot be read (%1)</source>
        <translation>повреждённая запись: её заголовок не читается (%1)</translation>
    </message>
    <message>
        <source>a damaged record of %1: its samples do not decode into the %2 its header gives (%3)</source>
        <translation>повреждённая запись %1: её отсчёты не декодируются в %2, указанных в заголовке (%3)</translation>
    </message>
    <message>
        <source>a damaged record of %1: its last sample decodes to %2, its Steim frames end with %3</source>
        <translation>повреждённая запись %1: последний отсчёт декодируется как %2, а кадры Steim заканчиваются на %3</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>не читается: %1</translation>
    </message>
    <message>
        <source>an empty day file</source>
        <translation>пустой суточный файл</translation>
    </message>
    <message>
        <source>%1 bytes that are no miniSEED record</source>
        <translation>байты, не являющиеся записью miniSEED: %1</translation>
    </message>
    <message>
        <source>a record cut short: %1 of its %2 bytes</source>
        <translation>обрезанная запись: %1 байт из %2</translation>
    </message>
    <message>
        <source>a record of another stream, %1</source>
        <translation>запись другого потока, %1</translation>
    </message>
    <message>
        <source>a record of another day: it starts on %1, the day file is of %2</source>
        <translation>запись другого дня: она начинается %1, а суточный файл за %2</translation>
    </message>
    <message>
        <source>a record of %1 overlaps the record at %2 byte %3 (samples at the same times: %4)</source>
        <translation>запись за %1 перекрывает запись в %2 на байте %3 (отсчётов в одни и те же моменты: %4)</translation>
    </message>
    <message>
        <source>a record of %1 repeats the record at %2 byte %3</source>
        <translation>запись за %1 повторяет запись в %2 на байте %3</translation>
    </message>
    <message>
        <source>%1: byte %2</source>
        <translation>%1: байт %2</translation>
    </message>
    <message>
        <source>streams %1, day files %2, records %3, samples %4</source>
        <translation>потоков %1, суточных файлов %2, записей %3, отсчётов %4</translation>
    </message>
    <message>
        <source>%1: no problem found</source>
        <translation>%1: проблем не найдено</translation>
    </message>
    <message>
        <source>%1: problems found %2</source>
        <translation>%1: найдено проблем: %2</translation>
    </message>
    <message>
        <source>%1: %2 day files</source>
        <translation>%1: суточных файлов: %2</translation>
    </message>
    <message>
        <source>stopped by %1 after %2</source>
        <translation>остановлено: %1, проверено: %2</translation>
    </message>
</context>
<context>
    <name>CliArchiveStatus</name>
    <message>
        <source>; &apos;parvane-cli archive index --rebuild&apos; sets it aside and makes it anew</source>
        <translation>; &apos;parvane-cli archive index --rebuild&apos; отложит её и создаст заново</translation>
    </message>
    <message>
        <source>stopped by %1 while the index was brought up to date</source>
        <translation>остановлено: %1, пока индекс обновлялся</translation>
    </message>
    <message>
        <source>%1 holds no stream: its index and its ledger are empty</source>
        <translation>в %1 нет потоков: его индекс и журнал пусты</translation>
    </message>
    <message>
        <source>no stream of %1 matches --channel</source>
        <translation>ни один поток %1 не подходит под --channel</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>not yet fetched</source>
        <translation>ещё не загружено</translation>
    </message>
    <message>
        <source>the server had none (asked %1)</source>
        <translation>сервер не имел данных (запрошено %1)</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>отвергнуто: %1</translation>
    </message>
    <message>
        <source>lost to the server&apos;s loop (older than its oldest data)</source>
        <translation>потеряно в кольцевом буфере сервера (старше его самых старых данных)</translation>
    </message>
    <message>
        <source>the server had none</source>
        <translation>сервер не имел данных</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>отвергнуто</translation>
    </message>
    <message>
        <source>lost to the server&apos;s loop</source>
        <translation>потеряно в кольцевом буфере сервера</translation>
    </message>
    <message>
        <source>Total: streams %1, held %2 of %3 (%4), gaps %5</source>
        <translation>Итого: потоков %1, хранится %2 из %3 (%4), разрывов %5</translation>
    </message>
    <message>
        <source>Missing: nothing</source>
        <translation>Недостаёт: ничего</translation>
    </message>
    <message>
        <source>Missing: %1</source>
        <translation>Недостаёт: %1</translation>
    </message>
    <message>
        <source>Span asked: %1 to %2</source>
        <translation>Запрошенный интервал: с %1 по %2</translation>
    </message>
    <message>
        <source>each stream&apos;s first sample</source>
        <translation>первого отсчёта каждого потока</translation>
    </message>
    <message>
        <source>each stream&apos;s last sample</source>
        <translation>последний отсчёт каждого потока</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Поток</translation>
    </message>
    <message>
        <source>First sample</source>
        <translation>Первый отсчёт</translation>
    </message>
    <message>
        <source>Last sample</source>
        <translation>Последний отсчёт</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>Хранится</translation>
    </message>
    <message>
        <source>Gaps</source>
        <translation>Разрывы</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Недостаёт</translation>
    </message>
    <message>
        <source>  missing %1 to %2 (%3): %4</source>
        <translation>  недостаёт с %1 по %2 (%3): %4</translation>
    </message>
    <message>
        <source>bad format &apos;%1&apos; for --format: text, csv or json</source>
        <translation>неверный формат &apos;%1&apos; для --format: text, csv или json</translation>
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
    <message>
        <source>Usage: parvane-cli catalogue --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                             [--connect-attempts N] [--connect-timeout SECONDS]
                             [--quiet | --verbose]
Prints the server&apos;s catalogue, one channel per line: station, channel, location
(&quot;--&quot; for none) and samples per second.

  --host HOST[:PORT]    the server&apos;s name or address, and its TCP port (required)
  --port P              the TCP port when --host names none (default 39136)
  --protocol isi|xfer   protocol the server speaks (default isi)
  --connect-attempts N  give up after N failed connection attempts, with the protocol&apos;s
                        delays between them (default 3; 0: without end)
  --connect-timeout SECONDS
                        give up when the exchange has not succeeded after SECONDS
  --quiet               errors only on standard error
  --verbose             also the protocol clients&apos; log lines on standard error

Exit status: 0 listed, 2 error, 128+N after signal N (130 Ctrl-C, 143 SIGTERM,
129 SIGHUP, 141 a closed standard output).

Examples:
  parvane-cli catalogue --host 127.0.0.1:39136
  parvane-cli catalogue --host nrts.example.org --protocol xfer --port 14002
</source>
        <translation>Использование: parvane-cli catalogue --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                             [--connect-attempts N] [--connect-timeout SECONDS]
                             [--quiet | --verbose]
Печатает каталог сервера, по каналу в строке: станция, канал, местоположение
(&quot;--&quot; для потока без кода местоположения) и число отсчётов в секунду.

  --host HOST[:PORT]    имя или адрес сервера и его порт TCP (обязателен)
  --port P              порт TCP, если --host его не называет (по умолчанию 39136)
  --protocol isi|xfer   протокол сервера (по умолчанию isi)
  --connect-attempts N  сдаться после N неудачных попыток соединения, с паузами
                        протокола между ними (по умолчанию 3; 0: без конца)
  --connect-timeout SECONDS
                        сдаться, если обмен не удался за SECONDS секунд
  --quiet               на стандартный поток ошибок только ошибки
  --verbose             ещё и строки журнала клиентов протоколов на стандартный поток
                        ошибок

Код возврата: 0 каталог напечатан, 2 ошибка, 128+N после сигнала N (130 Ctrl-C,
143 SIGTERM, 129 SIGHUP, 141 закрытый стандартный вывод).

Примеры:
  parvane-cli catalogue --host 127.0.0.1:39136
  parvane-cli catalogue --host nrts.example.org --protocol xfer --port 14002
</translation>
    </message>
    <message>
        <source>Usage: parvane-cli times --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                         [--connect-attempts N] [--connect-timeout SECONDS]
                         [--quiet | --verbose]
Prints each channel of the server&apos;s catalogue with the first and last time of the data
the server holds (yyyy:ddd-hh:mm:ss.msc, UTC; &quot;unknown&quot; when the server names none).
Options as for &apos;parvane-cli catalogue&apos;.

Examples:
  parvane-cli times --host 127.0.0.1
  parvane-cli times --host 127.0.0.1 --protocol xfer --port 14002 --connect-attempts 0
</source>
        <translation>Использование: parvane-cli times --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                         [--connect-attempts N] [--connect-timeout SECONDS]
                         [--quiet | --verbose]
Печатает каждый канал каталога сервера с первым и последним временем данных, которые
хранит сервер (yyyy:ddd-hh:mm:ss.msc, UTC; &quot;unknown&quot;, если сервер их не сообщает).
Параметры те же, что у &apos;parvane-cli catalogue&apos;.

Примеры:
  parvane-cli times --host 127.0.0.1
  parvane-cli times --host 127.0.0.1 --protocol xfer --port 14002 --connect-attempts 0
</translation>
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
    <message>
        <source>Usage: parvane-cli config
Prints the configuration read from ./Parvane.ini (defaults where the file or a key is missing) and which settings file that was.
</source>
        <translation>Использование: parvane-cli config
Печатает конфигурацию, прочитанную из ./Parvane.ini (значения по умолчанию, где нет файла или ключа), и какой это был файл настроек.
</translation>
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
        <source>Usage: parvane-cli fetch --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                         --channel [NET.]STA.CHA[.LOC] [--channel ...]
                         [--channel-file FILE]
                         --begin T --end T --out FILE.wfdisc
                         [--format wfdisc|mseed] [--network NN]
                         [--byte-order little|big] [--on-error retry|ignore|abort]
                         [--connect-attempts N] [--connect-timeout SECONDS]
                         [--reconnect-pause SECONDS] [--overwrite] [--dry-run]
                         [--quiet | --verbose]
Fetches the channels for the time window and writes a CSS 3.0 wfdisc table with one
data file per channel (STA.CHA.LOC.w) beside it. The window includes both ends: a sample
at exactly --end is fetched, so back-to-back windows share one sample. At the end each
channel&apos;s rows, samples, first and last sample and gaps are listed on standard error.
Ctrl-C, SIGTERM and SIGHUP stop the transfer and convert what has arrived.
Runs writing into one folder take turns at writing their output, in either format (the
lock file .parvane.lock in the folder, which names the one writing to those that wait);
what runs that were killed left there is removed.
Without --overwrite, a table or miniSEED file that another run wrote there while this one
was transferring is kept: this one then writes nothing, says so and exits with status 2.

  --host HOST[:PORT]    the server&apos;s name or address, and its TCP port (required)
  --port P              the TCP port when --host names none (default 39136)
  --protocol isi|xfer   protocol the server speaks (default isi)
  --channel [NET.]STA.CHA[.LOC]
                        a stream to fetch; repeat the option or separate streams with
                        commas. Without LOC (or with LOC --): the stream without a
                        location code. NET, when given (then LOC too), must match
                        --network. Each part may hold the wildcards ?, * and [...]
                        (PAR1.BH?, *.HHZ, PAR2.BHZ.*), matched against the server&apos;s
                        catalogue, letter case ignored; a selector with wildcards and
                        no LOC takes every location. &apos;--channel -&apos; reads selectors
                        from standard input
  --channel-file FILE   selectors from FILE, one or more per line, &apos;#&apos; starts a comment
  --begin T, --end T    the window (UTC): epoch seconds; 2011-05-03T12:34:23 (a blank
                        for the T, a fraction and a final Z allowed); 2011-05-03;
                        day of year 2011-123T12:34:23 or 2011:123-12:34:23.000 (the
                        form &apos;times&apos; prints); relative to now: now, now-1h, -30m, -2d
                        (units s, m, h, d)
  --out FILE.wfdisc     the wfdisc table to write; its folder must exist
  --format wfdisc|mseed the output: a wfdisc table (default), or miniSEED, one file
                        NET.STA.LOC.CHA.mseed per channel in the folder --out names
                        (4096-byte records, Steim-2)
  --network NN          the network code of the streams and of the miniSEED records
                        (default XX)
  --byte-order little|big
                        byte order of the samples in the data files (default little)
  --on-error retry|ignore|abort
                        what to do when an ISI transfer breaks and reconnecting fails:
                        ask for the rest again (default), convert what has arrived, or
                        drop it
  --connect-attempts N  give up after N failed connection attempts, with the protocol&apos;s
                        delays between them (default 3; 0: without end)
  --connect-timeout SECONDS
                        give up when no connection is made within SECONDS (all attempts
                        and the delays between them)
  --reconnect-pause SECONDS
                        pause before reconnecting after an ISI link broke (default 5)
  --overwrite           replace an existing wfdisc table or miniSEED files (a table only
                        once the whole fetch is written; data files no remaining table
                        describes are removed)
  --dry-run             print the streams and the window that would be requested, one
                        stream per line on standard output, and exit; the streams are
                        checked against the server&apos;s catalogue as the fetch checks them
                        (those it lacks named, exit status 1 when it has none)
  --quiet               errors only on standard error
  --verbose             also the protocol clients&apos; log lines on standard error, what each
                        wildcard selected, and each packet as a line on standard output

Progress shows on standard error as one line updated in place (stream, time reached,
percent of the window, samples so far), only when standard error is a terminal.

Exit status:
  0  the whole request was transferred (gaps in the server&apos;s own data are no failure)
  1  no data: nothing in the window, or the server has none of the channels asked for
  2  an error (bad arguments, no connection, a file that cannot be written ...)
  3  an incomplete transfer whose data was converted: the link broke and --on-error
     ignore ended it, or the reconnection attempts ran out after data had arrived
  128+N  stopped by signal N after converting what had arrived: 130 Ctrl-C (SIGINT),
     143 SIGTERM, 129 SIGHUP, 141 a closed standard output (SIGPIPE)

Examples:
  parvane-cli fetch --host 127.0.0.1 --channel PAR1.BHZ --channel PAR1.HHZ.00 \
      --begin 2021-01-01T00:00:00 --end 2021-01-01T00:05:00 --out par1.wfdisc
  parvane-cli fetch --host 127.0.0.1:14002 --protocol xfer \
      --channel PAR2.BHZ.00,PAR2.HNZ.00 --begin 1609459200 --end 1609459500 \
      --out par2.wfdisc --byte-order big --overwrite
  parvane-cli fetch --host 127.0.0.1 --channel &apos;PAR1.BH?&apos; --begin now-1h --end now \
      --out last-hour.wfdisc --dry-run
</source>
        <translation>Использование: parvane-cli fetch --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                         --channel [NET.]STA.CHA[.LOC] [--channel ...]
                         [--channel-file FILE]
                         --begin T --end T --out FILE.wfdisc
                         [--format wfdisc|mseed] [--network NN]
                         [--byte-order little|big] [--on-error retry|ignore|abort]
                         [--connect-attempts N] [--connect-timeout SECONDS]
                         [--reconnect-pause SECONDS] [--overwrite] [--dry-run]
                         [--quiet | --verbose]
Загружает каналы за период и записывает таблицу CSS 3.0 wfdisc, рядом с ней по файлу
данных на канал (STA.CHA.LOC.w). Период включает оба конца: отсчёт ровно в --end
загружается, так что у соседних периодов один общий отсчёт. В конце на стандартный
поток ошибок выводятся для каждого канала строки, отсчёты, первый и последний отсчёт
и разрывы.
Ctrl-C, SIGTERM и SIGHUP останавливают передачу и конвертируют полученное.
Запуски, пишущие в одну папку, пишут свой вывод по очереди, в любом формате (файл
блокировки .parvane.lock в папке называет ожидающим того, кто пишет); оставленное там
убитыми запусками удаляется.
Без --overwrite таблица или файл miniSEED, которые другой запуск записал туда, пока
шла эта передача, сохраняются: этот запуск тогда ничего не пишет, сообщает об этом и
завершается с кодом 2.

  --host HOST[:PORT]    имя или адрес сервера и его порт TCP (обязателен)
  --port P              порт TCP, если --host его не называет (по умолчанию 39136)
  --protocol isi|xfer   протокол сервера (по умолчанию isi)
  --channel [NET.]STA.CHA[.LOC]
                        поток для загрузки; повторите параметр или перечислите потоки
                        через запятую. Без LOC (или с LOC --): поток без кода
                        местоположения. NET, если указана (тогда и LOC), должна
                        совпадать с --network. Каждая часть может содержать шаблоны ?,
                        * и [...] (PAR1.BH?, *.HHZ, PAR2.BHZ.*), сопоставляемые с
                        каталогом сервера без учёта регистра; селектор с шаблонами без
                        LOC берёт все местоположения. &apos;--channel -&apos; читает селекторы со
                        стандартного ввода
  --channel-file FILE   селекторы из FILE, один или несколько в строке, &apos;#&apos; начинает
                        комментарий
  --begin T, --end T    период (UTC): секунды от 1970 года; 2011-05-03T12:34:23 (можно
                        пробел вместо T, доли секунды и Z в конце); 2011-05-03; день
                        года 2011-123T12:34:23 или 2011:123-12:34:23.000 (так печатает
                        &apos;times&apos;); относительно текущего времени: now, now-1h, -30m, -2d
                        (единицы s, m, h, d)
  --out FILE.wfdisc     записываемая таблица wfdisc; её папка должна существовать
  --format wfdisc|mseed вывод: таблица wfdisc (по умолчанию) или miniSEED, по файлу
                        NET.STA.LOC.CHA.mseed на канал в папке, которую называет --out
                        (записи по 4096 байт, Steim-2)
  --network NN          код сети потоков и записей miniSEED (по умолчанию XX)
  --byte-order little|big
                        порядок байтов отсчётов в файлах данных (по умолчанию little)
  --on-error retry|ignore|abort
                        что делать, если передача ISI прервалась и переподключиться не
                        удалось: запросить остаток снова (по умолчанию), конвертировать
                        полученное или отбросить его
  --connect-attempts N  сдаться после N неудачных попыток соединения, с паузами
                        протокола между ними (по умолчанию 3; 0: без конца)
  --connect-timeout SECONDS
                        сдаться, если соединение не установлено за SECONDS секунд (все
                        попытки и паузы между ними)
  --reconnect-pause SECONDS
                        пауза перед переподключением после обрыва связи ISI
                        (по умолчанию 5)
  --overwrite           заменять существующую таблицу wfdisc или файлы miniSEED
                        (таблицу только когда вся загрузка записана; файлы данных, которых
                        не описывает ни одна оставшаяся таблица, удаляются)
  --dry-run             напечатать потоки и период, которые были бы запрошены, по потоку
                        в строке на стандартный вывод, и завершиться; потоки сверяются с
                        каталогом сервера, как при загрузке (отсутствующие называются,
                        код возврата 1, если нет ни одного)
  --quiet               на стандартный поток ошибок только ошибки
  --verbose             ещё и строки журнала клиентов протоколов на стандартный поток
                        ошибок, что выбрал каждый шаблон, и каждый пакет строкой на
                        стандартный вывод

Ход передачи показывается на стандартном потоке ошибок одной обновляемой строкой (поток,
достигнутое время, процент периода, отсчётов пока), только если это терминал.

Код возврата:
  0  весь запрос передан (разрывы в данных самого сервера ошибкой не считаются)
  1  нет данных: ничего за период, или на сервере нет ни одного из запрошенных каналов
  2  ошибка (неверные аргументы, нет соединения, файл нельзя записать ...)
  3  неполная передача, данные которой сконвертированы: связь прервалась и
     --on-error ignore её завершил, или попытки переподключения исчерпаны после прихода
     данных
  128+N  остановлено сигналом N после конвертации полученного: 130 Ctrl-C (SIGINT),
     143 SIGTERM, 129 SIGHUP, 141 закрытый стандартный вывод (SIGPIPE)

Примеры:
  parvane-cli fetch --host 127.0.0.1 --channel PAR1.BHZ --channel PAR1.HHZ.00 \
      --begin 2021-01-01T00:00:00 --end 2021-01-01T00:05:00 --out par1.wfdisc
  parvane-cli fetch --host 127.0.0.1:14002 --protocol xfer \
      --channel PAR2.BHZ.00,PAR2.HNZ.00 --begin 1609459200 --end 1609459500 \
      --out par2.wfdisc --byte-order big --overwrite
  parvane-cli fetch --host 127.0.0.1 --channel &apos;PAR1.BH?&apos; --begin now-1h --end now \
      --out last-hour.wfdisc --dry-run
</translation>
    </message>
    <message>
        <source>--out must name an existing folder for --format mseed</source>
        <translation>--out должен называть существующую папку для --format mseed</translation>
    </message>
    <message>
        <source>--out must name a .wfdisc file</source>
        <translation>--out должен называть файл .wfdisc</translation>
    </message>
    <message>
        <source>the folder of %1 does not exist</source>
        <translation>папки для %1 нет</translation>
    </message>
    <message>
        <source>--reconnect-pause must be a number of seconds from 0 to 3600</source>
        <translation>--reconnect-pause должен быть числом секунд от 0 до 3600</translation>
    </message>
    <message>
        <source>--end must be after --begin</source>
        <translation>--end должен быть позже --begin</translation>
    </message>
    <message>
        <source>%1 selects %2</source>
        <translation>%1 выбирает %2</translation>
    </message>
</context>
<context>
    <name>CliFollow</name>
    <message>
        <source>Usage: parvane-cli follow --host HOST[:PORT] [--port P] --channel [NET.]STA.CHA[.LOC]
                          [--channel ...]
                          [--back DURATION] [--future-tolerance DURATION]
                          [--archive ROOT] [--format mseed]
                          [--flush SECONDS] [--network NN] [--record-length 4096|512]
                          [--encoding steim2|steim1|int32] [--connect-attempts N]
                          [--connect-timeout SECONDS] [--index FILE|URI] [--quiet | --verbose]
Follows the channels of an ISI server as their data are recorded and appends them to the
miniSEED day files of an SDS archive (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY),
until SIGINT or SIGTERM; everything received is written before it ends. Records are
closed and flushed at least every --flush seconds, so the archive is never further behind.
Each sample is written once, across broken links and across runs: started again, it goes
on right after the last sample the archive holds of each channel (a span the server no
longer holds is said); a packet that comes late into a hole is written when it comes.
A packet that cannot be true is refused, and named when it ends: one whose last sample
lies more than --future-tolerance after the clock, or whose sample rate is not the
channel&apos;s in the catalogue. On a terminal a line shows each channel&apos;s latency (its newest
sample against the clock); otherwise a line per channel follows each flush. One command
at a time writes into an archive (ROOT/.parvane-sync.lock, shared with sync): while it
runs, a sync or another follow is refused, told its process id and start time (UTC). A
day file it cannot use (not miniSEED, another channel&apos;s records, shorter than one record,
a symbolic link) is named and left alone, and that day of its channel is not archived.
What the archive holds is taken from its index (ROOT/archive.sqlite, as sync keeps it),
which reads a day file again only when it changed, and is told of each record written.
An XFER server is not offered live.

  --host HOST[:PORT], --port P
                        the ISI server, as for fetch
  --channel [NET.]STA.CHA[.LOC]
                        the channels, as for fetch (wildcards allowed)
  --back DURATION       start that far before the newest data: N, Ns, Nm, Nh or Nd
                        (default: at the newest data); not for channels the archive holds
  --future-tolerance DURATION
                        how far after the clock a packet&apos;s last sample may lie, in the
                        same forms (default 10m)
  --archive ROOT        the archive&apos;s top folder (default: the current folder)
  --format mseed        miniSEED day files (the only format)
  --flush SECONDS       the longest time a received sample waits for its record to be
                        written (default 10)
  --network, --record-length, --encoding
                        as for sync
  --connect-attempts N  give up after N failed connection attempts in a row (default 3;
                        0: without end)
  --index FILE|URI      the archive&apos;s database (default ROOT/archive.sqlite, or a
                        PostgreSQL URI), as for sync

Exit status: 0 ended by SIGINT or SIGTERM, 1 none of the channels on the server, 2 an
error (no connection, another command holds the archive, a file that cannot be written,
a database that cannot be used), 3 ended by a signal, but a day is not archived (its day
file cannot be used; named again at the end).

Example:
  parvane-cli follow --host nrts.example.org --channel &apos;PAR1.*&apos; --back 30m \
      --archive /srv/sds
</source>
        <translation>Использование: parvane-cli follow --host HOST[:PORT] [--port P] --channel [NET.]STA.CHA[.LOC]
                          [--channel ...]
                          [--back DURATION] [--future-tolerance DURATION]
                          [--archive ROOT] [--format mseed]
                          [--flush SECONDS] [--network NN] [--record-length 4096|512]
                          [--encoding steim2|steim1|int32] [--connect-attempts N]
                          [--connect-timeout SECONDS] [--index FILE|URI] [--quiet | --verbose]
Следит за каналами сервера ISI по мере записи их данных и дописывает их в суточные
файлы miniSEED архива SDS (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY) до
SIGINT или SIGTERM; всё полученное записывается до завершения. Записи закрываются и
сбрасываются на диск не реже чем каждые --flush секунд, так что архив никогда не
отстаёт сильнее. Каждый отсчёт записывается один раз, через обрывы связи и через
запуски: запущенный снова, он продолжает сразу после последнего отсчёта каждого канала
в архиве (об интервале, которого на сервере уже нет, сообщается); пакет, пришедший
поздно в дыру, записывается, когда приходит.
Пакет, который не может быть верным, отклоняется и называется в конце: тот, чей
последний отсчёт лежит дальше --future-tolerance после часов, или чья частота отсчётов
не та, что у канала в каталоге. На терминале строка показывает задержку каждого канала
(его новейший отсчёт относительно часов); иначе после каждого сброса идёт строка на
канал. В архив пишет только одна команда за раз (ROOT/.parvane-sync.lock, общий с
sync): пока она работает, sync или другому follow отказывают, называя её номер процесса
и время запуска (UTC). Суточный файл, которым нельзя пользоваться (не miniSEED, записи
другого канала, короче одной записи, символическая ссылка), называется и остаётся как
есть, а эти сутки его канала не архивируются.
Что хранит архив, берётся из его индекса (ROOT/archive.sqlite, как его ведёт sync),
который перечитывает суточный файл, только когда тот изменился, и узнаёт о каждой
записанной записи.
Сервер XFER в реальном времени не предлагается.

  --host HOST[:PORT], --port P
                        сервер ISI, как у fetch
  --channel [NET.]STA.CHA[.LOC]
                        каналы, как у fetch (шаблоны допускаются)
  --back DURATION       начать настолько раньше новейших данных: N, Ns, Nm, Nh или Nd
                        (по умолчанию с новейших данных); не для каналов, которые уже есть
                        в архиве
  --future-tolerance DURATION
                        насколько позже часов может лежать последний отсчёт пакета, в тех
                        же формах (по умолчанию 10m)
  --archive ROOT        верхняя папка архива (по умолчанию текущая папка)
  --format mseed        суточные файлы miniSEED (единственный формат)
  --flush SECONDS       наибольшее время, которое полученный отсчёт ждёт записи своей
                        записи (по умолчанию 10)
  --network, --record-length, --encoding
                        как у sync
  --connect-attempts N  сдаться после N неудачных попыток соединения подряд (по умолчанию
                        3; 0: без конца)
  --index FILE|URI      база данных архива (по умолчанию ROOT/archive.sqlite или URI
                        PostgreSQL), как у sync

Код возврата: 0 завершено по SIGINT или SIGTERM, 1 на сервере нет ни одного из каналов,
2 ошибка (нет соединения, архив занят другой командой, файл нельзя записать, базой
данных нельзя пользоваться), 3 завершено сигналом, но какие-то сутки не архивированы
(их суточным файлом нельзя пользоваться; они названы снова в конце).

Пример:
  parvane-cli follow --host nrts.example.org --channel &apos;PAR1.*&apos; --back 30m \
      --archive /srv/sds
</translation>
    </message>
    <message>
        <source>bad duration &apos;%1&apos; for %2</source>
        <translation>неверная длительность &apos;%1&apos; для %2</translation>
    </message>
    <message>
        <source>--flush must be a number of seconds from 0.1 to 86400</source>
        <translation>--flush должен быть числом секунд от 0.1 до 86400</translation>
    </message>
    <message>
        <source>--record-length must be 4096|512, --encoding steim2|steim1|int32</source>
        <translation>--record-length должен быть 4096|512, --encoding steim2|steim1|int32</translation>
    </message>
    <message>
        <source>an XFER server is not offered live; follow needs ISI</source>
        <translation>сервер XFER в реальном времени не предлагается; follow нужен ISI</translation>
    </message>
    <message>
        <source>%1; not followed</source>
        <translation>%1; не отслеживается</translation>
    </message>
    <message>
        <source>%1: latency %2</source>
        <translation>%1: задержка %2</translation>
    </message>
    <message>
        <source>latency: %1</source>
        <translation>задержка: %1</translation>
    </message>
    <message>
        <source>none of the channels can be followed</source>
        <translation>ни за одним каналом нельзя следить</translation>
    </message>
    <message>
        <source>stopped by %1; %2 samples written to %3</source>
        <translation>остановлено: %1; в %3 записано отсчётов: %2</translation>
    </message>
    <message>
        <source>no channel to follow</source>
        <translation>нет каналов, за которыми следить</translation>
    </message>
</context>
<context>
    <name>CliMain</name>
    <message>
        <source>Usage: parvane-cli &lt;command&gt; [options]

Commands:
  config     print the configuration read from ./Parvane.ini
  catalogue  print a server&apos;s catalogue: station, channel, location, rate
  times      print a server&apos;s channels with their first and last data time
  fetch      fetch channels for a time window into a wfdisc table
  sync       keep an SDS archive of miniSEED day files complete
  follow     write channels into an SDS archive as their data arrive
  archive    index, sum up or check an SDS archive (index, status, check)
  serve      serve channels to SeedLink clients as their data arrive

Run &apos;parvane-cli &lt;command&gt; --help&apos; for the options of a command,
&apos;parvane-cli --version&apos; for the version.
</source>
        <translation>Использование: parvane-cli &lt;команда&gt; [параметры]

Команды:
  config     печатает конфигурацию, прочитанную из ./Parvane.ini
  catalogue  печатает каталог сервера: станция, канал, местоположение, частота
  times      печатает каналы сервера с первым и последним временем данных
  fetch      загружает каналы за период в таблицу wfdisc
  sync       поддерживает полноту архива SDS из суточных файлов miniSEED
  follow     записывает каналы в архив SDS по мере поступления данных
  archive    индексирует суточные файлы архива SDS (archive index)
  serve      раздаёт каналы клиентам SeedLink по мере поступления данных

Параметры команды: &apos;parvane-cli &lt;команда&gt; --help&apos;,
версия: &apos;parvane-cli --version&apos;.
</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>неизвестная команда &apos;%1&apos;</translation>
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
        <source>%1 given more than once</source>
        <translation>%1 указан больше одного раза</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 не принимает значения</translation>
    </message>
    <message>
        <source>give the port once: in --host HOST:PORT or with --port P</source>
        <translation>укажите порт один раз: в --host HOST:PORT или в --port P</translation>
    </message>
    <message>
        <source>--port must be a number from 1 to 65535</source>
        <translation>--port должен быть числом от 1 до 65535</translation>
    </message>
    <message>
        <source>--protocol must be isi or xfer</source>
        <translation>--protocol должен быть isi или xfer</translation>
    </message>
    <message>
        <source>--connect-attempts must be a whole number (0: without end)</source>
        <translation>--connect-attempts должен быть целым числом (0: без конца)</translation>
    </message>
    <message>
        <source>--connect-timeout must be a number of seconds above 0</source>
        <translation>--connect-timeout должен быть числом секунд больше 0</translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation>--quiet и --verbose исключают друг друга</translation>
    </message>
    <message>
        <source>%1 is required</source>
        <translation>%1 обязателен</translation>
    </message>
    <message>
        <source>%1 must be %2</source>
        <translation>%1 должен быть %2</translation>
    </message>
    <message>
        <source>%1 exists; give --overwrite to replace it</source>
        <translation>%1 уже есть; укажите --overwrite, чтобы заменить его</translation>
    </message>
</context>
<context>
    <name>CliProgress</name>
    <message>
        <source>%1 %2 %3% %4 samples</source>
        <translation>%1 %2 %3% отсчётов: %4</translation>
    </message>
</context>
<context>
    <name>CliQuestion</name>
    <message>
        <source>requesting the rest of the data</source>
        <translation>запрашивается остаток данных</translation>
    </message>
    <message>
        <source>aborting: the data received is dropped</source>
        <translation>прерывание: полученные данные отбрасываются</translation>
    </message>
    <message>
        <source>converting the data received</source>
        <translation>полученные данные конвертируются</translation>
    </message>
    <message>
        <source>%1 (failure %2): %3</source>
        <translation>%1 (сбой %2): %3</translation>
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
    <name>CliServe</name>
    <message>
        <source>an XFER server is not offered live; serve needs ISI</source>
        <translation>сервер XFER в реальном времени не предлагается; serve нужен ISI</translation>
    </message>
    <message>
        <source>--channel is required with --host</source>
        <translation>с --host обязателен --channel</translation>
    </message>
    <message>
        <source>--network must be one or two letters or digits</source>
        <translation>--network должен быть из одной или двух букв или цифр</translation>
    </message>
    <message>
        <source>give either --servers or --host with --channel</source>
        <translation>укажите либо --servers, либо --host с --channel</translation>
    </message>
    <message>
        <source>--channel and --network go with --host, not --servers</source>
        <translation>--channel и --network указываются с --host, а не с --servers</translation>
    </message>
    <message>
        <source>bad address &apos;%1&apos; for --listen ([ADDR:]PORT)</source>
        <translation>неверный адрес &apos;%1&apos; для --listen ([ADDR:]PORT)</translation>
    </message>
    <message>
        <source>--ring-size must be a size of at least 1M (N, NK, NM or NG)</source>
        <translation>--ring-size должен быть размером не меньше 1M (N, NK, NM или NG)</translation>
    </message>
    <message>
        <source>--flush must be a number of seconds from 0.1 to 86400</source>
        <translation>--flush должен быть числом секунд от 0.1 до 86400</translation>
    </message>
    <message>
        <source>bad address &apos;%1&apos; for --datalink (HOST:PORT)</source>
        <translation>неверный адрес &apos;%1&apos; для --datalink (HOST:PORT)</translation>
    </message>
    <message>
        <source>%1: no channel to serve</source>
        <translation>%1: нет каналов для раздачи</translation>
    </message>
    <message>
        <source>following %1 channels of %2</source>
        <translation>отслеживается каналов %2: %1</translation>
    </message>
    <message>
        <source>no longer following %1</source>
        <translation>%1 больше не отслеживается</translation>
    </message>
    <message>
        <source>read %1 again</source>
        <translation>%1 прочитан снова</translation>
    </message>
    <message>
        <source>cannot listen on %1:%2: %3</source>
        <translation>не удаётся слушать на %1:%2: %3</translation>
    </message>
    <message>
        <source>serving SeedLink on %1:%2 from %3 (%4 records held)</source>
        <translation>SeedLink раздаётся на %1:%2 из %3 (записей в буфере: %4)</translation>
    </message>
    <message>
        <source>stopped by %1; the ring holds %2 records</source>
        <translation>остановлено: %1; записей в буфере: %2</translation>
    </message>
    <message>
        <source>the ring %1 is in use by another process</source>
        <translation>буфер %1 занят другим процессом</translation>
    </message>
    <message>
        <source>cannot open the ring %1: %2</source>
        <translation>не удаётся открыть буфер %1: %2</translation>
    </message>
    <message>
        <source>%1: %2 no longer holds %3 to %4</source>
        <translation>%1: на %2 больше нет данных с %3 по %4</translation>
    </message>
    <message>
        <source>%1: a packet of %2 from %3 to %4 was refused: %5</source>
        <translation>%1: пакет с %2 с %3 по %4 отвергнут: %5</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>соединение</translation>
    </message>
    <message>
        <source>receiving</source>
        <translation>приём</translation>
    </message>
    <message>
        <source>reconnecting</source>
        <translation>повторное соединение</translation>
    </message>
    <message>
        <source>ended</source>
        <translation>завершено</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>сбой</translation>
    </message>
    <message>
        <source>expected &apos;host[:port] protocol network selectors...&apos;</source>
        <translation>ожидается «хост[:порт] протокол сеть селекторы...»</translation>
    </message>
    <message>
        <source>protocol &apos;%1&apos;: only isi is offered live</source>
        <translation>протокол «%1»: вживую доступен только isi</translation>
    </message>
    <message>
        <source>protocol &apos;%1&apos;: must be isi or xfer</source>
        <translation>протокол «%1»: должен быть isi или xfer</translation>
    </message>
    <message>
        <source>bad network code &apos;%1&apos;</source>
        <translation>неверный код сети «%1»</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>%1: longer than 1 MiB</source>
        <translation>%1: длиннее 1 МиБ</translation>
    </message>
    <message>
        <source>%1; not served</source>
        <translation>%1; не раздаётся</translation>
    </message>
    <message>
        <source>%1; the servers followed are kept</source>
        <translation>%1; отслеживаемые серверы сохранены</translation>
    </message>
    <message>
        <source>bad server &apos;%1&apos;: expected host or host:port, port from 1 to 65535</source>
        <translation>неверный сервер &apos;%1&apos;: ожидается host или host:port, port от 1 до 65535</translation>
    </message>
    <message>
        <source>Usage: parvane-cli serve [--listen [ADDR:]PORT]
                         (--servers FILE |
                          --host HOST[:PORT] --channel [NET.]STA.CHA[.LOC] ...)
                         [--network NN] [--archive ROOT] [--ring DIR] [--ring-size SIZE]
                         [--flush SECONDS]
                         [--datalink HOST:PORT] [--connect-attempts N]
                         [--connect-timeout SECONDS] [--quiet | --verbose]
Follows the channels of ISI servers as their data are recorded, cuts them into 512-byte
Steim-2 miniSEED records and serves them over SeedLink 3.1 to any number of clients
(SeisComP, ObsPy, slinktool, libslink ...), until SIGINT or SIGTERM. The newest records
of each station stay in a ring on disk with their sequence numbers, so that a client that
comes back with the number and time of the last packet it had goes on with the next one,
also after the server was restarted; each channel goes on right after the last sample
the ring holds. SIGHUP reads the servers file again: servers no longer listed are left,
new ones followed, the others go on untouched. A client that falls too far behind is
dropped (it says why in the log). With --archive it also keeps an SDS archive of the
channels as follow does: the same lock (ROOT/.parvane-sync.lock), each channel going on
after the last sample the archive&apos;s index holds, the same day files and index updates
(records written at least every --flush seconds); each sample goes once into the ring
and once into the archive.

  --listen [ADDR:]PORT  where clients connect (default 127.0.0.1:18000; 0.0.0.0:18000
                        for every address, PORT 0 for a free one)
  --servers FILE        one server a line: host[:port] protocol network selectors...
                        (protocol isi; &apos;#&apos; starts a comment)
  --host HOST[:PORT], --port P
                        one ISI server instead, as for fetch
  --channel [NET.]STA.CHA[.LOC]
                        its channels, as for fetch (wildcards allowed)
  --network NN          the network code of its records (default XX)
  --archive ROOT        also keep the SDS archive there (its database ROOT/archive.sqlite)
  --ring DIR            the ring&apos;s folder (default ROOT/.parvane-ring with --archive, else
                        $XDG_STATE_HOME/parvane/ring or ~/.local/state/parvane/ring)
  --ring-size SIZE      bytes the ring may take: N, NK, NM or NG (default 1G)
  --flush SECONDS       the longest time a received sample waits for its record to be
                        full: the record is then finished short and served (default 10,
                        0.1 to 86400)
  --datalink HOST:PORT  also send every record to a DataLink server (ringserver), each
                        until it is acknowledged
  --connect-attempts N  give up loading a server&apos;s catalogue after N failed connection
                        attempts (default 3); the live data are asked for again without
                        end

Exit status: 0 ended by SIGINT or SIGTERM, 1 none of the channels on the server, 2 an
error (bad arguments, the port or the ring in use, a record that cannot be stored, another
command holds the archive, a database that cannot be used).

Examples:
  parvane-nrts-sim --live --isi-port 39136 &amp;
  parvane-cli serve --host 127.0.0.1 --channel &apos;PAR1.*&apos; --ring-size 64M
  slinktool -Q 127.0.0.1:18000
</source>
        <translation>Использование: parvane-cli serve [--listen [ADDR:]PORT]
                         (--servers FILE |
                          --host HOST[:PORT] --channel [NET.]STA.CHA[.LOC] ...)
                         [--network NN] [--archive ROOT] [--ring DIR] [--ring-size SIZE]
                         [--flush SECONDS]
                         [--datalink HOST:PORT] [--connect-attempts N]
                         [--connect-timeout SECONDS] [--quiet | --verbose]
Следит за каналами серверов ISI по мере записи их данных, нарезает их на 512-байтовые
записи miniSEED Steim-2 и раздаёт их по SeedLink 3.1 любому числу клиентов (SeisComP,
ObsPy, slinktool, libslink ...) до SIGINT или SIGTERM. Новейшие записи каждой станции
хранятся в кольцевом буфере на диске с их порядковыми номерами, так что клиент,
вернувшийся с номером и временем последнего полученного пакета, продолжает со
следующего, и после перезапуска сервера тоже; каждый канал продолжается сразу после
последнего отсчёта в буфере. SIGHUP перечитывает файл серверов: серверы, которых в нём
больше нет, оставляются, новые берутся, остальные продолжают нетронутыми. Клиент,
слишком отставший, отключается (с причиной в журнале). С --archive ведёт ещё и архив
SDS каналов, как follow: та же блокировка (ROOT/.parvane-sync.lock), каждый канал
продолжается после последнего отсчёта в индексе архива, те же суточные файлы и
обновления индекса (записи пишутся не реже чем каждые --flush секунд); каждый отсчёт
попадает один раз в буфер и один раз в архив.

  --listen [ADDR:]PORT  куда подключаются клиенты (по умолчанию 127.0.0.1:18000;
                        0.0.0.0:18000 для всех адресов, PORT 0 для свободного)
  --servers FILE        по серверу в строке: host[:port] протокол сеть селекторы...
                        (протокол isi; &apos;#&apos; начинает комментарий)
  --host HOST[:PORT], --port P
                        вместо этого один сервер ISI, как у fetch
  --channel [NET.]STA.CHA[.LOC]
                        его каналы, как у fetch (шаблоны допускаются)
  --network NN          код сети его записей (по умолчанию XX)
  --archive ROOT        вести ещё и архив SDS там (его база данных ROOT/archive.sqlite)
  --ring DIR            папка кольцевого буфера (по умолчанию ROOT/.parvane-ring с
                        --archive, иначе $XDG_STATE_HOME/parvane/ring или
                        ~/.local/state/parvane/ring)
  --ring-size SIZE      сколько байт может занять буфер: N, NK, NM или NG (по умолчанию 1G)
  --flush SECONDS       наибольшее время, которое полученный отсчёт ждёт заполнения своей
                        записи: затем запись завершается неполной и раздаётся (по
                        умолчанию 10, от 0.1 до 86400)
  --datalink HOST:PORT  ещё и отправлять каждую запись серверу DataLink (ringserver),
                        каждую до подтверждения
  --connect-attempts N  прекратить загрузку каталога сервера после N неудачных попыток
                        соединения (по умолчанию 3); данные реального времени
                        запрашиваются снова без конца

Код возврата: 0 завершено по SIGINT или SIGTERM, 1 на сервере нет ни одного из каналов,
2 ошибка (неверные аргументы, порт или буфер заняты, запись нельзя сохранить, архив
занят другой командой, базой данных нельзя пользоваться).

Примеры:
  parvane-nrts-sim --live --isi-port 39136 &amp;
  parvane-cli serve --host 127.0.0.1 --channel &apos;PAR1.*&apos; --ring-size 64M
  slinktool -Q 127.0.0.1:18000
</translation>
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
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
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
    <message>
        <source>stopped by %1: nothing of the window was written</source>
        <translation>остановлено: %1; из периода ничего не записано</translation>
    </message>
    <message>
        <source>stopped by %1 at %2: %3% of the window written; what had arrived was converted: %4</source>
        <translation>остановлено: %1 на %2: записано %3% периода; полученное сконвертировано: %4</translation>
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
        <source>%1: %2, %3 samples, %4 to %5, %6 (%7 s)</source>
        <translation>%1: %2, отсчётов: %3, с %4 по %5, %6 (%7 с)</translation>
    </message>
</context>
<context>
    <name>CliSync</name>
    <message>
        <source>%1 goes with --host, not --servers</source>
        <translation>%1 указывается с --host, а не с --servers</translation>
    </message>
    <message>
        <source>--parallel must be 1 to %1</source>
        <translation>--parallel должен быть от 1 до %1</translation>
    </message>
    <message>
        <source>--parallel goes with --servers</source>
        <translation>--parallel указывается только с --servers</translation>
    </message>
    <message>
        <source>%1 names no server</source>
        <translation>в %1 не указано ни одного сервера</translation>
    </message>
    <message>
        <source>warning: %1 is synced from %2, listed before; not synced from this server</source>
        <translation>предупреждение: %1 синхронизируется с %2, указанного раньше; с этого сервера не синхронизируется</translation>
    </message>
    <message>
        <source>done, %1 samples appended</source>
        <translation>готово, добавлено отсчётов: %1</translation>
    </message>
    <message>
        <source>nothing to fetch</source>
        <translation>получать нечего</translation>
    </message>
    <message>
        <source>none of the channels on the server</source>
        <translation>ни одного из каналов нет на сервере</translation>
    </message>
    <message>
        <source>incomplete, %1 samples appended</source>
        <translation>не завершено, добавлено отсчётов: %1</translation>
    </message>
    <message>
        <source>failed, %1 samples appended</source>
        <translation>ошибка, добавлено отсчётов: %1</translation>
    </message>
    <message>
        <source>%1 of %2 servers synced, %3 samples appended to %4</source>
        <translation>синхронизировано серверов: %1 из %2, в %4 добавлено отсчётов: %3</translation>
    </message>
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
    <message>
        <source>%1; run parvane-cli archive index --archive %2 --index %3 --rebuild to set it aside and make it anew (the spans it recorded as missing are then asked for again)</source>
        <translation>%1; запустите parvane-cli archive index --archive %2 --index %3 --rebuild, чтобы отложить её и создать заново (промежутки, записанные в ней как отсутствующие, будут тогда запрошены снова)</translation>
    </message>
    <message>
        <source>--until must not be before --since</source>
        <translation>--until не должен быть раньше --since</translation>
    </message>
    <message>
        <source>Usage: parvane-cli sync --archive ROOT --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                        --channel [NET.]STA.CHA[.LOC] [--channel ...] [--network NN]
                        [--since T] [--until T] [--record-length 4096|512]
                        [--encoding steim2|steim1|int32] [--on-error retry|ignore|abort]
                        [--connect-attempts N] [--connect-timeout SECONDS] [--dry-run]
                        [--recheck AGE] [--index FILE|URI] [--quiet | --verbose]
       parvane-cli sync --archive ROOT --servers FILE [--parallel N] [options above
                        but --host, --port, --protocol, --channel, --network]
Keeps an SDS archive (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY, miniSEED day
files) complete: for each channel it takes the spans the day files hold from the archive&apos;s
index, asks the server for its data times, and fetches only what is missing, appending it
to the day files. A second run right after the first fetches nothing. The archive&apos;s
database (ROOT/archive.sqlite; see archive --help) holds the index, which only reads a day
file again when it changed, and the ledger of why each span is missing: not fetched yet,
refused (asked again by every run), older than the server&apos;s oldest data, or none on the
server (a request the server completed brought nothing: asked again only with
--recheck). An archive without a database has its gaps asked for once, then recorded.
A partial record left at the end of a day file by a run that was killed is cut off first
(and said so). A day file it cannot use (not miniSEED, another channel&apos;s records, shorter
than one record, a symbolic link) is named and left alone, and its day is not archived
(exit status 3). One sync or follow at a time writes into an archive
(ROOT/.parvane-sync.lock): while one runs, another is refused, told which command it is
with its process id and start time (UTC).

  --archive ROOT        the archive&apos;s top folder (created when missing)
  --host, --port, --protocol, --connect-attempts, --connect-timeout, --on-error
                        as for fetch
  --channel [NET.]STA.CHA[.LOC]
                        the channels, as for fetch (wildcards allowed)
  --network NN          the network code of the records (default XX)
  --since T, --until T  the span to keep (as fetch&apos;s times; default: all the server
                        holds, from its oldest to its newest sample)
  --record-length N     bytes per record: 4096 (default) or 512
  --encoding E          steim2 (default), steim1 or int32 (uncompressed)
  --dry-run             print the spans that would be fetched (channel, first and last
                        sample) on standard output and change no day file and no ledger
                        entry (the index is brought up to date)
  --recheck AGE         ask again for spans the server had none of when that request is
                        AGE old (N, Ns, Nm, Nh or Nd; 0: every run; default: never)
  --servers FILE        sync every server of FILE into the archive in one run: one
                        server a line, host[:port] isi|xfer network selectors...
                        (&apos;#&apos; starts a comment; a malformed line is an error naming it).
                        A stream two lines list is synced once, from the first of them.
                        Ends with a line per server and the totals; the exit status is
                        the worst of the servers&apos;: 2, then 3, then 1, then 0
  --parallel N          servers synced at once with --servers: 1 to 64 (default 4)
  --index FILE|URI      the archive&apos;s database (default ROOT/archive.sqlite); a damaged
                        one is an error (exit status 2) until parvane-cli archive index
                        --rebuild makes it anew. A PostgreSQL URI (postgresql://...; see
                        archive index --help) for an archive several machines write:
                        the streams written are locked there, not the whole archive

Exit status as for fetch: 0 done (also when nothing was missing), 1 none of the channels
on the server, 2 an error (another sync holds the archive, a file that cannot be written,
a full disk, a database that cannot be used), 3 a transfer that ended early or a day not
archived (its day file cannot be used), 128+N stopped by signal N.

Example:
  parvane-cli sync --archive /srv/sds --host nrts.example.org --network II \
      --channel &apos;*.BH?&apos; --since now-7d
</source>
        <translation>Использование: parvane-cli sync --archive ROOT --host HOST[:PORT] [--port P] [--protocol isi|xfer]
                        --channel [NET.]STA.CHA[.LOC] [--channel ...] [--network NN]
                        [--since T] [--until T] [--record-length 4096|512]
                        [--encoding steim2|steim1|int32] [--on-error retry|ignore|abort]
                        [--connect-attempts N] [--connect-timeout SECONDS] [--dry-run]
                        [--recheck AGE] [--index FILE|URI] [--quiet | --verbose]
       parvane-cli sync --archive ROOT --servers FILE [--parallel N] [параметры выше,
                        кроме --host, --port, --protocol, --channel, --network]
Поддерживает полноту архива SDS (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY,
суточные файлы miniSEED): для каждого канала берёт интервалы, которые хранят суточные
файлы, из индекса архива, спрашивает у сервера времена его данных и загружает только
недостающее, дописывая его в суточные файлы. Второй запуск сразу после первого ничего
не загружает. База данных архива (ROOT/archive.sqlite; см. archive --help) хранит
индекс, который перечитывает суточный файл, только когда тот изменился, и журнал того,
почему недостаёт каждого интервала: ещё не загружен, отклонён (запрашивается снова
каждым запуском), старше самых старых данных сервера или на сервере его нет (завершённый
сервером запрос ничего не принёс: запрашивается снова только с --recheck). У архива без
базы данных разрывы запрашиваются один раз, затем записываются.
Неполная запись, оставленная в конце суточного файла убитым запуском, сначала
отрезается (с сообщением). Суточный файл, которым нельзя пользоваться (не miniSEED,
записи другого канала, короче одной записи, символическая ссылка), называется и
остаётся как есть, а его сутки не архивируются (код возврата 3). В архив пишет только
один sync или follow за раз (ROOT/.parvane-sync.lock): пока работает один, другому
отказывают, называя команду, её номер процесса и время запуска (UTC).

  --archive ROOT        верхняя папка архива (создаётся, если её нет)
  --host, --port, --protocol, --connect-attempts, --connect-timeout, --on-error
                        как у fetch
  --channel [NET.]STA.CHA[.LOC]
                        каналы, как у fetch (шаблоны допускаются)
  --network NN          код сети записей (по умолчанию XX)
  --since T, --until T  сохраняемый интервал (времена как у fetch; по умолчанию всё, что
                        хранит сервер, от его самого старого до самого нового отсчёта)
  --record-length N     байт на запись: 4096 (по умолчанию) или 512
  --encoding E          steim2 (по умолчанию), steim1 или int32 (без сжатия)
  --dry-run             напечатать интервалы, которые были бы загружены (канал, первый и
                        последний отсчёт), на стандартный вывод, не меняя ни суточных
                        файлов, ни записей журнала (индекс обновляется)
  --recheck AGE         снова запрашивать интервалы, которых на сервере не было, когда
                        тому запросу AGE (N, Ns, Nm, Nh или Nd; 0: каждый запуск; по
                        умолчанию никогда)
  --servers FILE        синхронизировать за один запуск все серверы из FILE: по
                        серверу в строке, host[:port] isi|xfer сеть селекторы...
                        (&apos;#&apos; начинает комментарий; ошибочная строка — ошибка с её
                        номером). Поток, указанный в двух строках, синхронизируется
                        один раз, с первого из них. В конце — по строке на сервер и
                        итог; код выхода — худший из кодов серверов: 2, затем 3,
                        затем 1, затем 0
  --parallel N          сколько серверов синхронизировать одновременно с --servers:
                        от 1 до 64 (по умолчанию 4)
  --index FILE|URI      база данных архива (по умолчанию ROOT/archive.sqlite);
                        повреждённая считается ошибкой (код возврата 2), пока
                        parvane-cli archive index --rebuild не создаст её заново. URI
                        PostgreSQL (postgresql://...; см. archive index --help) для
                        архива, в который пишут несколько машин: блокируются записываемые
                        потоки, а не весь архив

Коды возврата как у fetch: 0 готово (также когда ничего не недоставало), 1 на сервере
нет ни одного из каналов, 2 ошибка (архив занят другим sync, файл нельзя записать,
диск полон, базой данных нельзя пользоваться), 3 передача закончилась раньше времени
или сутки не архивированы (их суточным файлом нельзя пользоваться), 128+N остановлено
сигналом N.

Пример:
  parvane-cli sync --archive /srv/sds --host nrts.example.org --network II \
      --channel &apos;*.BH?&apos; --since now-7d
</translation>
    </message>
    <message>
        <source>bad age &apos;%1&apos; for --recheck (N, Ns, Nm, Nh or Nd)</source>
        <translation>неверный возраст &apos;%1&apos; для --recheck (N, Ns, Nm, Nh или Nd)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 needs a number of pixels from %2 to %3, not &apos;%4&apos;</source>
        <translation>%1 требует числа пикселей от %2 до %3, а не &apos;%4&apos;</translation>
    </message>
    <message>
        <source>--png-compression needs a zlib level from 0 (none) to 9 (smallest), not &apos;%1&apos;</source>
        <translation>--png-compression требует уровня zlib от 0 (без сжатия) до 9 (наименьший), а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--scale takes trace, robust or common, not &apos;%1&apos;</source>
        <translation>--scale принимает trace, robust или common, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--units takes counts or nm, not &apos;%1&apos;</source>
        <translation>--units принимает counts или nm, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--future-tolerance needs a duration N, Ns, Nm, Nh or Nd, not &apos;%1&apos;</source>
        <translation>--future-tolerance требует длительности N, Ns, Nm, Nh или Nd, а не &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--live needs at least one stream [NET.]STA.CHA[.LOC]</source>
        <translation>--live требует хотя бы одного потока [NET.]STA.CHA[.LOC]</translation>
    </message>
    <message>
        <source>one --live server only</source>
        <translation>только один сервер --live</translation>
    </message>
    <message>
        <source>--future-tolerance goes with --live</source>
        <translation>--future-tolerance указывается с --live</translation>
    </message>
    <message>
        <source>--live shows a window: it takes no --png, --svg or --write</source>
        <translation>--live показывает окно: он не принимает --png, --svg или --write</translation>
    </message>
    <message>
        <source>--png, --svg and --write need a wfdisc table or miniSEED files</source>
        <translation>--png, --svg и --write требуют таблицы wfdisc или файлов miniSEED</translation>
    </message>
    <message>
        <source>a wfdisc table is shown alone, not with other files: &apos;%1&apos;</source>
        <translation>таблица wfdisc показывается одна, не с другими файлами: &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--begin must be before --end</source>
        <translation>--begin должен быть раньше --end</translation>
    </message>
    <message>
        <source>Usage: vantler [FILE.wfdisc | MSEED...]
       vantler --live HOST[:PORT] [--future-tolerance DURATION] [NET.]STA.CHA[.LOC]...
       vantler [--png OUT.png] [--svg OUT.svg] [--write OUT.mseed]
               [--width W] [--height H] [--png-compression N]
               [--filter F] [--demean] [--detrend] [--scale trace|robust|common]
               [--units counts|nm] [--begin T] [--end T] FILE.wfdisc | MSEED...

Shows the waveforms of a CSS 3.0 wfdisc table, or of miniSEED files (MSEED: files,
or folders whose miniSEED files are all read, an SDS archive included): one trace
per station and channel, in order of station, location and channel, on a shared
UTC time axis, each with its amplitude axis. Wheel or Ctrl+wheel, + and -: zoom;
drag, Left and Right: pan; right-drag: zoom to the span; Up and Down: the trace
before or after; Shift+drag: select a span (its duration, min, max, peak-to-peak,
mean and RMS in the Measurements panel; Analysis shows its amplitude spectrum or
its spectrogram); Home or Escape: show everything.

  --png OUT.png  draw the traces into OUT.png without a window
  --svg OUT.svg  draw the traces into OUT.svg (scalable) without a window
  --write OUT.mseed  write the traces, processed as --filter, --demean, --detrend
                 and --units say and within --begin and --end, into OUT.mseed as
                 miniSEED of 64-bit floats, one stream a trace (a wfdisc trace as
                 network XX), without a window
  --width W      picture width in pixels (default 1600)
  --height H     picture height in pixels (default 900)
  --png-compression N  zlib level of OUT.png, 0 (none) to 9 (the smallest file,
                 the slowest); default 1, the fastest that compresses
  --filter F     Butterworth filter in Hz: bp:LOW:HIGH (band-pass), bs:LOW:HIGH
                 (band-stop), hp:F or lp:F, then [:ORDER] (2 to 8, default 4) and
                 [:zerophase] (forwards and backwards, each pass at rest at its
                 first value) or [:zerophase-zero] (each pass from zero, as ObsPy&apos;s
                 zerophase=True). ORDER is that of the low-pass the filter is made
                 from, as ObsPy&apos;s corners and SAC&apos;s npoles count it: a band of
                 ORDER N has 2N poles
  --demean       remove the mean;  --detrend  remove the least-squares line
  --scale S      trace: each trace to its values in view (default); robust: without
                 its one-sample glitches, the values beyond ten median deviations
                 from its median (clipped parts in orange); common: one scale for
                 all traces
  --units U      counts: the samples as recorded (default); nm: calib x counts
                 (nanometres at the row&apos;s period calper), for the traces whose
                 wfdisc rows all have a calib; the others stay in counts and say so
                 (miniSEED records carry no calibration)
  --begin T, --end T  the span drawn and written (UTC), as parvane-cli reads times:
                 epoch seconds; 2011-05-03T12:34:23 (a blank for the T, a fraction
                 and a final Z allowed); 2011-05-03; day of year 2011-123T12:34:23
                 or 2011:123-12:34:23.000; relative to now: now, now-1h, -30m, -2d
                 (units s, m, h, d)
  --live HOST[:PORT] [NET.]STA.CHA[.LOC]...  follow the streams live from an ISI
                 server (port 39136 unless given): the newest minutes scrolling, or
                 a helicorder drum per stream filled from the server&apos;s disk loop.
                 A stream without LOC (or with LOC --) is the one without a
                 location code; the wildcards *, ? and [...] match the server&apos;s
                 streams (a selector with wildcards and no LOC: every location),
                 letter case ignored
  --future-tolerance DURATION  with --live: how far after the clock the last
                 sample of a packet may lie (N, Ns, Nm, Nh or Nd; default 10m); a
                 packet beyond is refused, and the status line counts it per stream,
                 as it counts packets whose sample rate is not their stream&apos;s
  --help         print this text
  --version      print the version

Processing works on a copy; the files are never changed. Mean, trend and filter are
applied to each continuous segment on its own, so nothing reaches across a gap. No
taper is applied: a causal pass starts at rest at the segment&apos;s first value (a
zero-phase pass also ends at rest at its last), so an offset starts no step, but the
first (and with zero-phase the last) few periods of the lowest corner still carry
the filter&apos;s transient; with :zerophase-zero an offset rings from both ends, as in
ObsPy. The trace&apos;s label names the filter and where its passes start. A corner at
or above a trace&apos;s Nyquist frequency leaves that trace unfiltered, with a message.

Rows and records that cannot be read in full are reported on standard error.
Exit status with --png, --svg or --write: 0 when something was drawn or written, 1
when the input cannot be read or holds no readable sample (in the span), 2 for bad
arguments (named in one line on standard error), 3 when a picture or the miniSEED
file cannot be written.
</source>
        <translation>Использование: vantler [FILE.wfdisc | MSEED...]
       vantler --live HOST[:PORT] [--future-tolerance DURATION] [NET.]STA.CHA[.LOC]...
       vantler [--png OUT.png] [--svg OUT.svg] [--write OUT.mseed]
               [--width W] [--height H] [--png-compression N]
               [--filter F] [--demean] [--detrend] [--scale trace|robust|common]
               [--units counts|nm] [--begin T] [--end T] FILE.wfdisc | MSEED...

Показывает волновые формы таблицы CSS 3.0 wfdisc или файлов miniSEED (MSEED: файлы
или папки, все файлы miniSEED которых читаются, архив SDS тоже): по трассе на станцию
и канал, в порядке станции, местоположения и канала, на общей оси времени UTC, каждую
со своей осью амплитуд. Колесо или Ctrl+колесо, + и -: масштаб; перетаскивание, Влево
и Вправо: сдвиг; правой кнопкой: увеличить интервал; Вверх и Вниз: трасса до или после;
Shift+перетаскивание: выбрать интервал (его длительность, минимум, максимум, размах,
среднее и RMS на панели Измерения; Анализ показывает его спектр амплитуд или
спектрограмму); Home или Escape: показать всё.

  --png OUT.png  нарисовать трассы в OUT.png без окна
  --svg OUT.svg  нарисовать трассы в OUT.svg (масштабируемый) без окна
  --write OUT.mseed  записать трассы, обработанные, как говорят --filter, --demean,
                 --detrend и --units, и в пределах --begin и --end, в OUT.mseed как
                 miniSEED из 64-битных чисел с плавающей точкой, по потоку на трассу
                 (трасса wfdisc с сетью XX), без окна
  --width W      ширина рисунка в пикселях (по умолчанию 1600)
  --height H     высота рисунка в пикселях (по умолчанию 900)
  --png-compression N  уровень zlib для OUT.png, от 0 (без сжатия) до 9 (самый
                 маленький файл, самый медленный); по умолчанию 1, самый быстрый со сжатием
  --filter F     фильтр Баттерворта в Гц: bp:LOW:HIGH (полосовой), bs:LOW:HIGH
                 (режекторный), hp:F или lp:F, затем [:ORDER] (от 2 до 8, по умолчанию
                 4) и [:zerophase] (вперёд и назад, каждый проход из покоя на своём
                 первом значении) или [:zerophase-zero] (каждый проход от нуля, как
                 zerophase=True в ObsPy). ORDER — порядок фильтра нижних частот, из
                 которого сделан фильтр, как его считают corners в ObsPy и npoles в
                 SAC: у полосы порядка N 2N полюсов
  --demean       убрать среднее;  --detrend  убрать прямую наименьших квадратов
  --scale S      trace: каждая трасса по своим видимым значениям (по умолчанию);
                 robust: без её одиночных выбросов, значений дальше десяти медианных
                 отклонений от медианы (обрезанное оранжевым); common: один масштаб для
                 всех трасс
  --units U      counts: отсчёты как записаны (по умолчанию); nm: calib x отсчёты
                 (нанометры на периоде calper строки), для трасс, у всех строк wfdisc
                 которых есть calib; остальные остаются в отсчётах и сообщают об этом
                 (в записях miniSEED калибровки нет)
  --begin T, --end T  рисуемый и записываемый интервал (UTC), в формах времени
                 parvane-cli: секунды от 1970 года; 2011-05-03T12:34:23 (можно пробел
                 вместо T, доли секунды и Z в конце); 2011-05-03; день года
                 2011-123T12:34:23 или 2011:123-12:34:23.000; относительно текущего
                 времени: now, now-1h, -30m, -2d (единицы s, m, h, d)
  --live HOST[:PORT] [NET.]STA.CHA[.LOC]...  следить за потоками сервера ISI в
                 реальном времени (порт 39136, если не указан): новейшие минуты с
                 прокруткой или барабан геликордера на поток, заполненный из дисковой
                 петли сервера. Поток без LOC (или с LOC --) — поток без кода
                 местоположения; шаблоны *, ? и [...] сопоставляются с потоками
                 сервера (селектор с шаблонами без LOC: все местоположения) без учёта
                 регистра
  --future-tolerance DURATION  с --live: насколько позже часов может лежать последний
                 отсчёт пакета (N, Ns, Nm, Nh или Nd; по умолчанию 10m); пакет дальше
                 отклоняется, и строка состояния считает такие по потокам, как и
                 пакеты, чья частота отсчётов не та, что у их потока
  --help         напечатать этот текст
  --version      напечатать версию

Обработка идёт над копией; файлы никогда не меняются. Среднее, тренд и фильтр
применяются к каждому непрерывному сегменту отдельно, так что ничто не переходит через
разрыв. Окно не применяется: причинный проход начинается из покоя на первом значении
сегмента (проход с нулевой фазой ещё и заканчивается в покое на последнем), так что
смещение не даёт ступеньки, но первые (а с нулевой фазой и последние) несколько
периодов нижней частоты среза ещё несут переходный процесс фильтра; с :zerophase-zero
смещение звенит с обоих концов, как в ObsPy. Подпись трассы называет фильтр и где
начинаются его проходы. Частота среза на частоте Найквиста трассы или выше оставляет
трассу без фильтра, с сообщением.

Строки и записи, которые нельзя прочитать полностью, сообщаются на стандартный поток
ошибок. Код возврата с --png, --svg или --write: 0, если что-то нарисовано или
записано, 1, если вход нельзя прочитать или в нём нет читаемых отсчётов (в интервале),
2 при неверных аргументах (названных одной строкой на стандартном потоке ошибок), 3,
если рисунок или файл miniSEED нельзя записать.
</translation>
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
        <source>bad server &apos;%1&apos; for %2: expected HOST or HOST:PORT, PORT from 1 to 65535</source>
        <translation>неверный сервер &apos;%1&apos; для %2: ожидается HOST или HOST:PORT, PORT от 1 до 65535</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>неизвестный параметр &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 требует значения</translation>
    </message>
    <message>
        <source>%1 (see --help)</source>
        <translation>%1 (см. --help)</translation>
    </message>
</context>
<context>
    <name>DateTimeEdit</name>
    <message>
        <source>No such date and time: this time cannot be used</source>
        <translation>Такой даты и времени нет: это время использовать нельзя</translation>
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
    <message>
        <source>; it may be an ISI server: choose ISI in its Protocol column</source>
        <translation>; возможно, это сервер ISI: выберите ISI в столбце «Протокол»</translation>
    </message>
    <message>
        <source>; it may be an XFER server: choose XFER in its Protocol column</source>
        <translation>; возможно, это сервер XFER: выберите XFER в столбце «Протокол»</translation>
    </message>
</context>
<context>
    <name>FollowArchive</name>
    <message>
        <source>%1: the server no longer holds %2 to %3</source>
        <translation>%1: на сервере больше нет данных с %2 по %3</translation>
    </message>
    <message>
        <source>%1: %2 refused: %3 (the last from %4 to %5)</source>
        <translation>%1: отклонено: %2: %3 (последний с %4 по %5)</translation>
    </message>
    <message numerus="yes">
        <source>%n packet</source>
        <translation>
            <numerusform>%n пакет</numerusform>
            <numerusform>%n пакета</numerusform>
            <numerusform>%n пакетов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n packets</source>
        <translation>
            <numerusform>%n пакет</numerusform>
            <numerusform>%n пакета</numerusform>
            <numerusform>%n пакетов</numerusform>
        </translation>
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
    <message>
        <source>Link to %1 lost; reconnecting (attempt %2, next in %3 s)</source>
        <translation>Связь с %1 потеряна; переподключение (попытка %2, следующая через %3 с)</translation>
    </message>
    <message>
        <source>Reconnected; resuming at %1</source>
        <translation>Связь восстановлена; передача продолжается с %1</translation>
    </message>
    <message>
        <source>Reconnected; resuming with the newest data</source>
        <translation>Связь восстановлена; передача продолжается с самых новых данных</translation>
    </message>
    <message>
        <source>Stopped at %1: %2 % of the window written</source>
        <translation>Остановлено на %1: записано %2 % интервала</translation>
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
    <message>
        <source>%1 h</source>
        <translation>%1 ч</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 сут.</translation>
    </message>
    <message>
        <source>The newest data of the marked channels on %1 end at %2, %3 ago: a live view may show nothing new. Open it anyway?</source>
        <translation>Последние данные отмеченных каналов на %1 заканчиваются в %2, %3 назад: в реальном времени новых данных может не оказаться. Всё равно открыть?</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 мин</translation>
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
        <source>%1 d</source>
        <translation>%1 сут</translation>
    </message>
    <message>
        <source>%1 years</source>
        <translation>%1 г.</translation>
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
        <source>%1 UTC   %2: %3</source>
        <translation>%1 UTC   %2: %3</translation>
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
    <name>OutputFolderCheck</name>
    <message>
        <source>The folder %1 does not exist. Create it?</source>
        <translation>Папка %1 не существует. Создать её?</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created</source>
        <translation>Не удалось создать папку %1</translation>
    </message>
    <message>
        <source>Nothing can be written into the folder %1</source>
        <translation>В папку %1 ничего нельзя записать</translation>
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
    <name>ParvaneMain</name>
    <message>
        <source>Usage: parvane [--desktop-home]
       parvane --help | --version
The desktop client for seismic waveforms from NRTS data servers. It works in the folder
it is started in and keeps its settings in ./Parvane.ini there.

  --desktop-home  work in ~/Parvane instead (created when missing); the desktop menu
                  entry starts the program so
  --help          print this text and exit
  --version       print the version and exit
</source>
        <translation>Использование: parvane [--desktop-home]
       parvane --help | --version
Настольный клиент сейсмических волновых форм с серверов данных NRTS. Работает в папке,
в которой запущен, и хранит там свои настройки в ./Parvane.ini.

  --desktop-home  работать вместо этого в ~/Parvane (создаётся, если её нет); так
                  программу запускает пункт меню рабочего стола
  --help          напечатать этот текст и завершиться
  --version       напечатать версию и завершиться
</translation>
    </message>
    <message>
        <source>Cannot work in the folder %1</source>
        <translation>Нельзя работать в папке %1</translation>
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
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 to %2 (%3 s)</source>
        <translation>с %1 по %2 (%3 с)</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... и ещё %1</translation>
    </message>
    <message>
        <source>Lcode</source>
        <translation>Lcode</translation>
    </message>
    <message>
        <source>Time without samples between the channel&apos;s segments; the cell&apos;s tool tip lists the gaps</source>
        <translation>Время без отсчётов между отрезками данных канала; подсказка ячейки перечисляет разрывы</translation>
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
    <name>ProcessingOptions</name>
    <message>
        <source>&apos;%1&apos; is neither an order from %2 to %3 nor &apos;zerophase&apos; or &apos;zerophase-zero&apos;</source>
        <translation>&apos;%1&apos; — не порядок от %2 до %3 и не &apos;zerophase&apos; или &apos;zerophase-zero&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a filter: bp:LOW:HIGH, bs:LOW:HIGH, hp:F or lp:F, then [:ORDER][:zerophase|:zerophase-zero]</source>
        <translation>&apos;%1&apos; — не фильтр: bp:LOW:HIGH, bs:LOW:HIGH, hp:F или lp:F, затем [:ORDER][:zerophase|:zerophase-zero]</translation>
    </message>
    <message>
        <source>the corners of &apos;%1&apos; must be frequencies above 0 Hz</source>
        <translation>частоты среза &apos;%1&apos; должны быть больше 0 Гц</translation>
    </message>
    <message>
        <source>the low corner of &apos;%1&apos; must be below its high corner</source>
        <translation>нижняя частота среза &apos;%1&apos; должна быть ниже верхней</translation>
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
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Trace:</source>
        <translation>Трасса:</translation>
    </message>
    <message>
        <source>From, UTC:</source>
        <translation>С, UTC:</translation>
    </message>
    <message>
        <source>To, UTC:</source>
        <translation>По, UTC:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Длительность:</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Минимум:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Максимум:</translation>
    </message>
    <message>
        <source>Peak to peak:</source>
        <translation>Размах:</translation>
    </message>
    <message>
        <source>Mean:</source>
        <translation>Среднее:</translation>
    </message>
    <message>
        <source>RMS:</source>
        <translation>СКЗ:</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>no samples in the span</source>
        <translation>в интервале нет отсчётов</translation>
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
        <source>Spectro&amp;gram of the selection</source>
        <translation>Спектро&amp;грамма выделения</translation>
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
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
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
    <name>SystemError</name>
    <message>
        <source>No such file or directory</source>
        <translation>Нет такого файла или каталога</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Отказано в доступе</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Операция не позволена</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Файл существует</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Это не каталог</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Это каталог</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>На устройстве не осталось свободного места</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Превышена дисковая квота</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ошибка ввода/вывода</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Файл слишком велик</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Слишком длинное имя файла</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Слишком много уровней символьных ссылок</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Невозможно выделить память</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Устройство или ресурс занято</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>В соединении отказано</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Соединение разорвано другой стороной</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Программа вызвала разрыв соединения</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Время ожидания соединения истекло</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Нет маршрута до узла</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Сеть недоступна</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>Узел выключен</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Обрыв канала</translation>
    </message>
    <message>
        <source>Protocol wrong type for socket</source>
        <translation>Неподдерживаемый тип протокола для сокета</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Ошибка протокола</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Неправильное сообщение</translation>
    </message>
    <message>
        <source>Message too long</source>
        <translation>Сообщение слишком длинное</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Неподдерживаемая операция</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Операция отменена</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Ошибка удалённого ввода/вывода</translation>
    </message>
    <message>
        <source>host name cannot be resolved</source>
        <translation>не удалось найти адрес сервера по имени</translation>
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
        <source>Zoom &amp;in</source>
        <translation>&amp;Увеличить</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>У&amp;меньшить</translation>
    </message>
    <message>
        <source>Pan &amp;left</source>
        <translation>Сдвинуть &amp;влево</translation>
    </message>
    <message>
        <source>Pan &amp;right</source>
        <translation>Сдвинуть в&amp;право</translation>
    </message>
    <message>
        <source>&amp;Previous trace</source>
        <translation>П&amp;редыдущая трасса</translation>
    </message>
    <message>
        <source>&amp;Next trace</source>
        <translation>&amp;Следующая трасса</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>Панель &amp;инструментов</translation>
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
