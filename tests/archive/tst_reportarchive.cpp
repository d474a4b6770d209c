#include <array>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "archive/ArchiveImport.h"
#include "archive/ReportArchive.h"
#include "archive/SiteQueue.h"
#include "report/DownloadFacts.h"
#include "report/TextReportFile.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TransferTestSupport.h"

using namespace std::chrono_literals;

namespace {

// The display lines of the shipped two-alarm report with its tag lines filled in.
QStringList tagged(const QString &date, const QString &time, const QString &user)
{
    QStringList lines = referenceLines("01-two-alarms");
    for (QString &line : lines) {
        if (line.startsWith("Date:"))
            line = "Date: " + date;
        else if (line.startsWith("Time:"))
            line = "Time: " + time;
        else if (line.startsWith("User:"))
            line = "User: " + user;
    }
    return lines;
}

QStringList replaced(QStringList lines, const QString &from, const QString &to)
{
    for (QString &line : lines) {
        if (line.trimmed() == from)
            line = to;
    }
    return lines;
}

// A connection of its own to an SQLite file, as another program would open it.
struct RawDatabase
{
    explicit RawDatabase(const QString &path)
    {
        database = QSqlDatabase::addDatabase("QSQLITE", "raw");
        database.setDatabaseName(path);
        database.open();
    }
    ~RawDatabase()
    {
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
    }
    bool exec(const QString &statements)
    {
        QSqlQuery query(database);
        for (const QString &statement : statements.split(u';', Qt::SkipEmptyParts)) {
            if (!query.exec(statement))
                return false;
        }
        return true;
    }
    QSqlDatabase database;
};

QStringList began(const QList<ArchivedAlarm> &alarms)
{
    QStringList texts;
    for (const ArchivedAlarm &alarm : alarms)
        texts.append(QStringLiteral("%1 %2 x%3").arg(alarm.began, alarm.peak).arg(alarm.downloads));
    return texts;
}

} // namespace

class TestReportArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storesReopensAndKeepsEachAlarmOnce_data();
    void storesReopensAndKeepsEachAlarmOnce();
    void twoProgramsTaggingOneDownloadKeepBoth_data();
    void twoProgramsTaggingOneDownloadKeepBoth();
    void importAddsOnlyWhatIsNotArchived();
    void refusesFilesThatAreNotItsArchive_data();
    void refusesFilesThatAreNotItsArchive();
    void bringsAFirstSchemaArchiveUpToDate();
    void aLockedArchiveFailsWithItsReason();

    // A site archive on a PostgreSQL server.
    void leastPrivilegeRoleStoresAndReads();
    void connectionFailuresAreToldAtOnce();
    void concurrentProcessesStoreEachDownloadOnce_data();
    void concurrentProcessesStoreEachDownloadOnce();
    void downloadsWaitWhileTheServerIsAway();
    void aStalledServerIsGivenUpWithinTheLimit();

private:
    PostgresServer m_server;
};

void TestReportArchive::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QVERIFY2(m_server.createDatabase("site", &error), qPrintable(error));
    // The site's archive is made by its owner; a role that may insert and select stores into it.
    ReportArchive archive;
    QVERIFY2(archive.open(m_server.url("site"), ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    QVERIFY2(m_server.run("site",
                 { "CREATE ROLE storer LOGIN PASSWORD 'Storer-1'",
                     "GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO storer",
                     "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO storer",
                     "CREATE ROLE reader LOGIN PASSWORD 'Storer-1'",
                     "GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader" },
                 &error),
        qPrintable(error));
    qputenv("PGPASSWORD", "Storer-1");
}

void TestReportArchive::storesReopensAndKeepsEachAlarmOnce_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestReportArchive::storesReopensAndKeepsEachAlarmOnce()
{
    QFETCH(bool, onServer);
    QTemporaryDir folder;
    QString path = folder.filePath("archive.sqlite");
    if (onServer) {
        QString error;
        QVERIFY2(m_server.createDatabase("behaviour", &error), qPrintable(error));
        path = m_server.url("behaviour");
    }
    const QStringList first = tagged("05-Dec-2026", "1:05 PM", "A. Reyes");
    // The same detector a day and two hours later: its first alarm again, further back and told to the hour;
    // then one of another peak where its second was, its second, that one once more, and a new one.
    QStringList second
        = replaced(tagged("06-Dec-2026", "3:05 PM", "B. Ito"), "6 days 4 hrs 21 mins", "7 days 6 hrs");
    second = replaced(second, "10 mins", "1 days 2 hrs 10 mins");
    second = replaced(second, "38 ppm H2S", "39 ppm H2S");
    for (const auto &[peak, since, duration] : { std::tuple("38 ppm H2S", "1 days 2 hrs 10 mins", "4 secs"),
             std::tuple("38 ppm H2S", "1 days 2 hrs 10 mins", "4 secs"),
             std::tuple("22 ppm H2S", "5 mins", "9 secs") }) {
        second += { "Peak exposure:", QString::fromLatin1(peak),
            "Time since alarm began:", QString::fromLatin1(since),
            "Alarm duration:", QString::fromLatin1(duration) };
    }
    qint64 secondId = 0;
    {
        ReportArchive archive;
        QString error;
        QVERIFY2(archive.open(path, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
        bool added = false;
        // Stored as it arrives, then with the tags the tagging dialog wrote.
        const QStringList arrived = referenceLines("01-two-alarms");
        const auto untagged = archive.store(arrived, 52, "download", &added, &error);
        QVERIFY2(untagged && added, qPrintable(error));
        QCOMPARE(archive.updateLines({ *untagged, added, arrived, 52, "download" }, first, &error), untagged);
        QCOMPARE(archive.store(first, 52, "download", &added, &error), untagged);
        QVERIFY(!added);
        const auto stored = archive.store(second, 58, "download", &added, &error);
        QVERIFY(stored && added);
        secondId = *stored;
    }

    ReportArchive archive;
    QString error;
    QVERIFY2(archive.open(path, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    const auto downloads = archive.downloads({}, &error);
    QVERIFY2(downloads, qPrintable(error));
    QCOMPARE(downloads->size(), 2);
    const ArchivedDownload &newest = downloads->first();
    QCOMPARE(newest.id, secondId);
    QCOMPARE(QStringList({ newest.downloadedAt, newest.serial, newest.user, newest.highestPeak }),
        QStringList({ "2026-12-06 15:05", "40213", "B Ito", "39 ppm H2S" }));
    QCOMPARE(newest.alarmCount, 5);
    QCOMPARE(archive.lines(downloads->last().id, &error), first);
    QCOMPARE(archive.downloads({ {}, "a reyes", {}, {} }, &error)->size(), 1);
    QCOMPARE(archive.downloads({ "40213", {}, QDate(2026, 12, 6), QDate(2026, 12, 6) }, &error)->size(), 1);
    QCOMPARE(archive.downloads({ "40377", {}, {}, {} }, &error)->size(), 0);

    const QStringList bothSawThem = { "2026-11-29 08:44 15 ppm H2S x2", "2026-12-05 12:55 38 ppm H2S x2",
        "2026-12-05 12:55 39 ppm H2S x1", "2026-12-05 12:55 38 ppm H2S x1",
        "2026-12-06 15:00 22 ppm H2S x1" };
    QCOMPARE(began(archive.alarms("40213", &error).value()), bothSawThem);
    QVERIFY(archive.remove({ secondId }, &error));
    QCOMPARE(began(archive.alarms("40213", &error).value()),
        QStringList({ "2026-11-29 08:44 15 ppm H2S x1", "2026-12-05 12:55 38 ppm H2S x1" }));
    QCOMPARE(archive.check(&error), QStringList());
}

void TestReportArchive::twoProgramsTaggingOneDownloadKeepBoth_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<bool>("creatorTagsFirst");
    QTest::newRow("SQLite, the first to store tags first") << false << true;
    QTest::newRow("SQLite, the second to store tags first") << false << false;
    QTest::newRow("PostgreSQL") << true << false;
}

void TestReportArchive::twoProgramsTaggingOneDownloadKeepBoth()
{
    QFETCH(bool, onServer);
    QFETCH(bool, creatorTagsFirst);
    QTemporaryDir folder;
    QString path = folder.filePath("archive.sqlite");
    QString error;
    if (onServer) {
        QVERIFY2(m_server.createDatabase("twice", &error), qPrintable(error));
        path = m_server.url("twice");
    }
    // Two programs download the same detector and store the same untagged lines: one row for both.
    const QStringList arrived = referenceLines("01-two-alarms");
    ReportArchive first;
    ReportArchive second;
    QVERIFY2(first.open(path, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    QVERIFY2(second.open(path, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    std::vector<ReportArchive::Kept> kept(2);
    for (int pc = 0; pc < 2; ++pc) {
        ReportArchive &archive = pc == 0 ? first : second;
        const std::optional<qint64> id = archive.store(arrived, 52, "download", &kept[pc].added, &error);
        QVERIFY2(id, qPrintable(error));
        kept[pc] = { *id, kept[pc].added, arrived, 52, "download" };
    }
    QCOMPARE(kept[0].id, kept[1].id);
    QVERIFY(kept[0].added && !kept[1].added);

    const QStringList tags[2] = { tagged("05-Dec-2026", "1:05 PM", "A. Reyes"),
        tagged("05-Dec-2026", "1:06 PM", QString::fromUtf8("Zoë Ito")) };
    for (const int pc : creatorTagsFirst ? std::array { 0, 1 } : std::array { 1, 0 }) {
        ReportArchive &archive = pc == 0 ? first : second;
        QVERIFY2(archive.updateLines(kept[pc], tags[pc], &error), qPrintable(error));
    }
    QStringList users;
    for (const ArchivedDownload &download : first.downloads({}, &error).value_or(QList<ArchivedDownload>()))
        users.append(download.user);
    QCOMPARE(users, QStringList({ QString::fromUtf8("Zoë Ito"), "A Reyes" }));
    // The row stays the one that stored it first.
    QCOMPARE(first.downloads({}, &error)->last().id, kept[0].id);
    QCOMPARE(first.check(&error), QStringList());
    // Users are found as they were typed: with the dots the archive drops, in any letter case.
    for (const char *user : { "a. reyes", "ZOË ITO", "zoë ito" })
        QCOMPARE(first.downloads({ {}, QString::fromUtf8(user), {}, {} }, &error).value().size(), 1);

    // Lines changed behind the archive's back no longer match the key they were stored under.
    if (!onServer) {
        RawDatabase other(path);
        QVERIFY(other.exec("UPDATE downloads SET lines = replace(lines, 'A. Reyes', 'C. Hale')"));
    } else {
        QVERIFY(m_server.run(
            "twice", { "UPDATE downloads SET lines = replace(lines, 'A. Reyes', 'C. Hale')" }, &error));
    }
    const QStringList faults = first.check(&error).value_or(QStringList { error });
    QCOMPARE(faults.size(), 1);
    QVERIFY2(
        faults.first().contains("its lines are not those it was stored with"), qPrintable(faults.first()));
}

void TestReportArchive::importAddsOnlyWhatIsNotArchived()
{
    QTemporaryDir folder;
    const QStringList live = tagged("05-Dec-2026", "1:05 PM", "A. Reyes");
    QStringList damaged = referenceLines("03-overload");
    damaged[12] = QString(30, u'x');
    QByteArray text = "saved by hand\r\n";
    for (const QStringList &report : { live, referenceLines("02-no-alarms"), damaged }) {
        for (const QString &line : report)
            text += TextReportFile::encodeLine(line);
    }
    const QString file = folder.filePath("export.txt");
    QVERIFY(writeBytes(file, text));

    ReportArchive archive;
    QString error;
    QVERIFY(archive.open(folder.filePath("archive.sqlite"), ReportArchive::Access::ReadWrite, &error));
    bool added = false;
    QVERIFY(archive.store(live, int(live.size()), "download", &added, &error));
    ImportTally tally;
    QVERIFY2(importTextExports(archive, { file }, tally, {}, &error), qPrintable(error));
    QCOMPARE(tally.added, 1);
    QCOMPARE(tally.alreadyThere, 1);
    QCOMPARE(tally.unreadable.size(), 2);
    // The stray line, and the long line: the third report's 13th line, after one stray and two reports.
    QCOMPARE(tally.unreadable.at(0).where.line, 1);
    QCOMPARE(tally.unreadable.at(1).where.line, 1 + live.size() + referenceLines("02-no-alarms").size() + 13);

    ImportTally again;
    int progressCalls = 0;
    QVERIFY(!importTextExports(
        archive, { file }, again, [&](const QString &, int, int) { return ++progressCalls < 1; }, &error));
    QCOMPARE(again.added + again.alreadyThere, 1);
    QVERIFY(importTextExports(archive, { file }, again = {}, {}, &error));
    QCOMPARE(again.added, 0);
    QCOMPARE(again.alreadyThere, 2);
}

void TestReportArchive::refusesFilesThatAreNotItsArchive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("a newer schema") << "newer";
    QTest::newRow("a folder") << "folder";
}

void TestReportArchive::refusesFilesThatAreNotItsArchive()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath("archive.sqlite");
    if (kind == "foreign") {
        RawDatabase other(path);
        QVERIFY(other.exec("CREATE TABLE notes (text)"));
    } else if (kind == "newer") {
        {
            ReportArchive archive;
            QString error;
            QVERIFY(archive.open(path, ReportArchive::Access::ReadWrite, &error));
        }
        RawDatabase later(path);
        QVERIFY(later.exec("PRAGMA user_version = 99"));
    } else {
        QVERIFY(QDir(folder.path()).mkdir("archive.sqlite"));
    }
    const QByteArray before = readBytes(path);

    ReportArchive archive;
    QString error;
    QVERIFY(!archive.open(path, ReportArchive::Access::ReadWrite, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readBytes(path), before);
}

void TestReportArchive::bringsAFirstSchemaArchiveUpToDate()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("archive.sqlite");
    const QStringList lines = tagged("05-Dec-2026", "1:05 PM", "A. Reyes");
    {
        // An archive as the first release wrote it: downloads and their event tables, no alarms.
        RawDatabase first(path);
        QVERIFY(first.exec(QStringLiteral(
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE downloads (id INTEGER PRIMARY KEY, content_key TEXT NOT NULL UNIQUE, source TEXT "
            "NOT NULL,"
            " stored_at TEXT NOT NULL, program_version TEXT NOT NULL, marker_lines INTEGER NOT NULL,"
            " downloaded_at TEXT NOT NULL, serial TEXT NOT NULL, user_name TEXT NOT NULL,"
            " alarm_count INTEGER NOT NULL, highest_peak TEXT NOT NULL, lines TEXT NOT NULL);"
            "CREATE INDEX downloads_by_time ON downloads (downloaded_at, id);"
            "CREATE INDEX downloads_by_serial ON downloads (serial, downloaded_at);"
            "CREATE TABLE events (download_id INTEGER NOT NULL REFERENCES downloads (id) ON DELETE CASCADE,"
            " row INTEGER NOT NULL, download_on TEXT NOT NULL, download_at TEXT NOT NULL, serial TEXT NOT "
            "NULL,"
            " user_name TEXT NOT NULL, peak TEXT NOT NULL, time_since TEXT NOT NULL, duration TEXT NOT NULL,"
            " life_remaining TEXT NOT NULL, self_tests TEXT NOT NULL, cumulative_time TEXT NOT NULL,"
            " total_events TEXT NOT NULL, PRIMARY KEY (download_id, row)) WITHOUT ROWID;"
            "PRAGMA application_id = 1280266801; PRAGMA user_version = 1")));
        QSqlQuery insert(first.database);
        insert.prepare(
            QStringLiteral("INSERT INTO downloads VALUES (1, ?, 'download', '2026-12-05 13:06:00', '1.1.8',"
                           " 52, '2026-12-05 13:05', '40213', 'A Reyes', 0, '', ?)"));
        insert.addBindValue(QString::fromLatin1(DownloadFacts::contentKey(lines)));
        insert.addBindValue(lines.join(u'\n'));
        QVERIFY(insert.exec());
    }
    ReportArchive archive;
    QString error;
    QVERIFY2(archive.open(path, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    QCOMPARE(began(archive.alarms("40213", &error).value()),
        QStringList({ "2026-11-29 08:44 15 ppm H2S x1", "2026-12-05 12:55 38 ppm H2S x1" }));
    // The detector's life, read from the download stored before the archive kept it.
    const DetectorStatus::Detector detector = archive.detectors(&error).value().value(0);
    QCOMPARE(detector.lifeRemainingMonths, 24);
    QCOMPARE(detector.selfTests, "2");
    bool added = true;
    QCOMPARE(archive.store(lines, 52, "download", &added, &error), 1);
    QVERIFY(!added);
}

void TestReportArchive::aLockedArchiveFailsWithItsReason()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("archive.sqlite");
    ReportArchive archive;
    QString error;
    QVERIFY(archive.open(path, ReportArchive::Access::ReadWrite, &error, 50ms));
    const QStringList lines = referenceLines("02-no-alarms");
    bool added = false;
    {
        RawDatabase other(path);
        QVERIFY(other.exec("BEGIN IMMEDIATE"));
        QVERIFY(!archive.store(lines, int(lines.size()), "download", &added, &error));
        QVERIFY2(error.contains(path) && error.contains("locked"), qPrintable(error));
        QVERIFY(other.exec("ROLLBACK"));
    }
    QVERIFY2(archive.store(lines, int(lines.size()), "download", &added, &error), qPrintable(error));
    QVERIFY(added);
}

void TestReportArchive::leastPrivilegeRoleStoresAndReads()
{
    ReportArchive archive;
    QString error;
    QVERIFY2(archive.open(m_server.url("site", "storer"), ReportArchive::Access::ReadWrite, &error),
        qPrintable(error));
    const QStringList lines = tagged("05-Dec-2026", "1:05 PM", "Least");
    bool added = false;
    const std::optional<qint64> id = archive.store(lines, int(lines.size()), "download", &added, &error);
    QVERIFY2(id && added, qPrintable(error));
    QCOMPARE(archive.lines(*id, &error), lines);
    QCOMPARE(archive.alarms("40213", &error).value_or(QList<ArchivedAlarm>()).size(), 2);
    // What the role may not do fails with the server's reason and changes nothing.
    QVERIFY(!archive.remove({ *id }, &error));
    QVERIFY2(error.contains("permission denied"), qPrintable(error));
    QCOMPARE(archive.lines(*id, &error), lines);

    // The tool tells the server's refusal once, without Qt's notes about the statements it left.
    QTemporaryDir folder;
    const QString file = folder.filePath("report.txt");
    QByteArray text;
    for (const QString &line : tagged("05-Dec-2026", "1:05 PM", "Reader"))
        text += TextReportFile::encodeLine(line);
    QVERIFY(writeBytes(file, text));
    QProcess tool;
    tool.start(QStringLiteral(LORIMET_REPORT_PATH),
        { "archive", "--archive", m_server.url("site", "reader"), "import", file });
    QVERIFY(tool.waitForFinished(30'000));
    QCOMPARE(tool.exitCode(), 1);
    const QByteArray told = tool.readAllStandardError();
    QVERIFY2(told.contains("permission denied") && !told.contains("Unable to free"), told.constData());
}

void TestReportArchive::connectionFailuresAreToldAtOnce()
{
    const QString site = m_server.url("site", "storer");
    const QList<std::pair<QString, QString>> failures = {
        { QString(site).replace("storer@", "nobody@"), "password authentication failed" },
        { "postgresql://storer@unknown-host.invalid/site", "unknown-host.invalid" },
        { site + "?sslmode=require", "SSL" },
        { "postgresql://storer:Storer-1@127.0.0.1/site", "must not hold a password" },
        { site + "?password=Storer-1", "must not hold a password" },
        { site + "?sslmode=disable&PassWord=Storer-1", "must not hold a password" },
        { site + "?pass%77ord=Storer-1", "must not hold a password" },
        { site + "?sslmode=disable%20password%3DStorer-1", "must not hold a password" },
        { site + "#password=Storer-1", "must not hold a password" },
        { site + "?bad%20key=1", "is not an archive URL" },
    };
    for (const auto &[url, reason] : failures) {
        ReportArchive archive;
        QString error;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!archive.open(url, ReportArchive::Access::ReadWrite, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(!error.contains("Storer-1"), qPrintable(error));
        QVERIFY(timer.elapsed() < 10'000);
    }
}

void TestReportArchive::concurrentProcessesStoreEachDownloadOnce_data()
{
    storesReopensAndKeepsEachAlarmOnce_data();
}

void TestReportArchive::concurrentProcessesStoreEachDownloadOnce()
{
    QFETCH(bool, onServer);
    QString error;
    QTemporaryDir folder;
    QString location = folder.filePath("busy.sqlite");
    if (onServer) {
        QVERIFY2(m_server.createDatabase("busy", &error), qPrintable(error));
        location = m_server.url("busy");
    }
    // Each PC imports 50 reports of its own, and ten that every PC holds.
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (int pc = 0; pc < 4; ++pc) {
        QByteArray text;
        for (int i = 0; i < 60; ++i) {
            const QString user
                = i < 50 ? QStringLiteral("PC%1 %2").arg(pc).arg(i) : QStringLiteral("Shared %1").arg(i);
            for (const QString &line : tagged("05-Dec-2026", "1:05 PM", user))
                text += TextReportFile::encodeLine(line);
        }
        const QString file = folder.filePath(QStringLiteral("pc%1.txt").arg(pc));
        QVERIFY(writeBytes(file, text));
        pcs.push_back(std::make_unique<QProcess>());
        pcs.back()->start(
            QStringLiteral(LORIMET_REPORT_PATH), { "archive", "--archive", location, "import", file });
    }
    int added = 0;
    for (const auto &pc : pcs) {
        QVERIFY(pc->waitForFinished(120'000));
        QVERIFY2(pc->exitCode() == 0, pc->readAllStandardError().constData());
        added += pc->readAllStandardOutput().split(' ').first().toInt();
    }
    QCOMPARE(added, 210);
    ReportArchive archive;
    QVERIFY(archive.open(location, ReportArchive::Access::ReadOnly, &error));
    QCOMPARE(archive.totals(&error)->downloads, 210);
    // Every report holds the same two alarms of one detector: two alarms, each seen by every download.
    const QList<ArchivedAlarm> alarms = archive.alarms("40213", &error).value_or(QList<ArchivedAlarm>());
    QCOMPARE(alarms.size(), 2);
    QCOMPARE(alarms.first().downloads, 210);
    QCOMPARE(archive.check(&error), QStringList());
}

void TestReportArchive::downloadsWaitWhileTheServerIsAway()
{
    QTemporaryDir folder;
    ReportArchive local;
    QString error;
    QVERIFY(local.open(folder.filePath("local.sqlite"), ReportArchive::Access::ReadWrite, &error));
    const QString siteUrl = m_server.url("site", "storer");
    const auto keep = [&](const QString &user) {
        const QStringList lines = tagged("07-Dec-2026", "8:00 AM", user);
        bool added = false;
        const std::optional<qint64> id = local.store(lines, int(lines.size()), "download", &added, &error);
        return id && local.queueForSite(*id, siteUrl, &error);
    };

    QVERIFY2(m_server.stop(&error), qPrintable(error));
    QVERIFY(keep("Away 1") && keep("Away 2"));
    ReportArchive unreachable;
    QVERIFY(!unreachable.open(siteUrl, ReportArchive::Access::ReadWrite, &error));
    QCOMPARE(local.waitingForSite(siteUrl, &error)->size(), 2);

    QVERIFY2(m_server.start(&error), qPrintable(error));
    ReportArchive site;
    QVERIFY2(site.open(siteUrl, ReportArchive::Access::ReadWrite, &error), qPrintable(error));
    SiteQueue::Progress progress;
    QVERIFY2(SiteQueue::sendWaiting(local, site, progress, &error), qPrintable(error));
    QCOMPARE(progress.sent, 2);
    QVERIFY(SiteQueue::sendWaiting(local, site, progress = {}, &error));
    QCOMPARE(progress.sent, 0);
    // In the order they were kept, once each.
    QStringList users;
    for (const ArchivedDownload &download : site.downloads({}, &error).value_or(QList<ArchivedDownload>())) {
        if (download.user.startsWith("Away"))
            users.prepend(download.user + u'#' + QString::number(download.id));
    }
    QCOMPARE(users.size(), 2);
    QVERIFY2(
        users.first().startsWith("Away 1#") && users.first() < users.last(), qPrintable(users.join(u' ')));
}

// A server whose processes stopped answers nothing: each call gives up at its limit, nothing is half-stored,
// and the download waits in this PC's queue; the tool says so within its --timeout.
void TestReportArchive::aStalledServerIsGivenUpWithinTheLimit()
{
    QTemporaryDir folder;
    ReportArchive local;
    QString error;
    QVERIFY(local.open(folder.filePath("local.sqlite"), ReportArchive::Access::ReadWrite, &error));
    const QString siteUrl = m_server.url("site", "storer");
    const QStringList lines = tagged("07-Dec-2026", "9:00 AM", "Stalled");
    bool added = false;
    const std::optional<qint64> id = local.store(lines, int(lines.size()), "download", &added, &error);
    QVERIFY(id && local.queueForSite(*id, siteUrl, &error));
    ReportArchive site;
    QVERIFY2(site.open(siteUrl, ReportArchive::Access::ReadWrite, &error, 1s, 1s), qPrintable(error));

    QVERIFY2(m_server.freeze(true, &error), qPrintable(error));
    auto thaw = qScopeGuard([this] {
        QString ignored;
        (void)m_server.freeze(false, &ignored);
    });
    QElapsedTimer timer;
    timer.start();
    SiteQueue::Progress progress;
    QVERIFY(!SiteQueue::sendWaiting(local, site, progress, &error));
    QVERIFY2(error.contains("did not answer within 1 s"), qPrintable(error));
    QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));

    QProcess tool;
    timer.restart();
    tool.start(
        QStringLiteral(LORIMET_REPORT_PATH), { "archive", "--archive", siteUrl, "--timeout", "2", "list" });
    QVERIFY(tool.waitForFinished(30'000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(tool.readAllStandardError().contains("timeout expired"), "no clear message");
    QVERIFY2(timer.elapsed() < 15'000, qPrintable(QString::number(timer.elapsed())));

    thaw.dismiss();
    QVERIFY2(m_server.freeze(false, &error), qPrintable(error));
    QCOMPARE(local.waitingForSite(siteUrl, &error)->size(), 1);
    ReportArchive after;
    QVERIFY2(after.open(siteUrl, ReportArchive::Access::ReadOnly, &error), qPrintable(error));
    QCOMPARE(after.downloads({ {}, "Stalled", {}, {} }, &error)->size(), 0);
    QCOMPARE(after.check(&error), QStringList());
}

QTEST_GUILESS_MAIN(TestReportArchive)
#include "tst_reportarchive.moc"
