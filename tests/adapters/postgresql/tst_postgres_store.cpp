#include "adapters/postgresql/postgres_database.h"
#include "adapters/sql/copy_into_empty.h"
#include "core/form/fields.h"
#include "core/record/columns.h"
#include "support/selection_script.h"
#include "support/test_store.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

const QString kSaved = QStringLiteral("数据保存完毕，可进行打印输出！");
const QString kLost = QStringLiteral("与数据库服务器的连接已断开");

// A PostgreSQL server of this test alone, made by the same script as the test run's
// server, so that it can be stopped and started again while a workspace uses it.
class OwnServer {
public:
    OwnServer()
    {
        const QString out = script({QStringLiteral("start")});
        m_uri = QRegularExpression(QStringLiteral("FLOWSEL_TEST_PG='([^']*)'")).match(out).captured(1);
        m_dir = QRegularExpression(QStringLiteral("FLOWSEL_TEST_PG_DIR='([^']*)'")).match(out).captured(1);
    }
    ~OwnServer()
    {
        if (!m_dir.isEmpty())
            script({QStringLiteral("stop"), m_dir});
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const QString& uri() const { return m_uri; }
    bool stop() { return m_ok = true, script({QStringLiteral("stop"), QStringLiteral("--keep"), m_dir}), m_ok; }
    bool start() { return m_ok = true, script({QStringLiteral("start"), m_dir}), m_ok; }

private:
    QString script(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral(FLOWSEL_SOURCE_DIR "/scripts/pg-test-server"), arguments);
        m_ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!m_ok)
            qWarning("pg-test-server %s: %s", qPrintable(arguments.join(u' ')), p.readAllStandardError().constData());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString m_uri;
    QString m_dir;
    bool m_ok = false;
};

int rowCount(const QString& location)
{
    TestStore store(location);
    QSqlQuery q(store.connection());
    if (!q.exec(QStringLiteral("select count(*), min(length(仪表型号规格)) from 选型输出")) || !q.next())
        return -1;
    return q.value(1).toInt() > 0 ? q.value(0).toInt() : -2; // -2: a partial row
}

// How many of the two search indexes are there and usable.
int usableSearchIndexes(const QString& location)
{
    TestStore store(location);
    QSqlQuery q(store.connection());
    return q.exec(QStringLiteral("select count(*) from pg_index i join pg_class c on c.oid = i.indexrelid "
                                 "where c.relname in ('选型输出检索', '选型输出编号前缀') and i.indisvalid"))
            && q.next()
        ? q.value(0).toInt()
        : -1;
}

// Rows of a copy, numbered from 0: each value its column and row, the searched texts
// with the characters that COPY's text format escapes, a text with a lone surrogate
// (which every statement sends as '?'), an empty text and a null one.
std::vector<StoredRow> rowsToCopy(int count)
{
    std::vector<StoredRow> rows;
    for (int i = 0; i < count; ++i) {
        StoredRow row;
        for (int c = 0; c < kColumnCount; ++c)
            row << QStringLiteral("%1.%2").arg(i).arg(c);
        row[0] = QStringLiteral("2026%1").arg(i, 7, 10, QChar(u'0'));
        row[columnOf(Derived::ModelCode)] = QStringLiteral("LUGB-%1\\t\t反\\斜\n行\r").arg(i);
        row[columnOf(Field::Medium)] = i % 2 ? QStringLiteral("天然气") : QStringLiteral("空气");
        row[columnOf(Derived::ProductName)] = QStringLiteral("流量计") + QChar(0xD800);
        row[5] = QStringLiteral("");
        row[6] = QString();
        rows.push_back(row);
    }
    return rows;
}

// Every stored row, lowest number first.
std::vector<StoredRow> storedRows(SelectionStore& store)
{
    const StoreResult<std::vector<StoredRow>> rows = store.readInNumberOrder(QString(), 100000);
    return rows.ok() ? rows.value() : std::vector<StoredRow> {};
}

// Stores the rows 500 at a time, as copy-db sends its pages; what became of them.
std::optional<InsertOutcome> insertInPages(SelectionStore& store, const std::vector<StoredRow>& rows)
{
    InsertOutcome all;
    for (size_t from = 0; from < rows.size(); from += 500) {
        const auto end = rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), from + 500));
        const StoreResult<InsertOutcome> page
            = store.insertUnlessStored(std::vector<StoredRow>(rows.begin() + static_cast<std::ptrdiff_t>(from), end));
        if (!page.ok())
            return std::nullopt;
        all.skipped << page.value().skipped;
        all.refused.insert(all.refused.end(), page.value().refused.begin(), page.value().refused.end());
    }
    return all;
}

} // namespace

class TestPostgresStore final : public QObject {
    Q_OBJECT

private slots:
    void locationFromUri_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QStringList>("parts"); // user, password, host, port, database
        QTest::addColumn<QString>("shown");
        QTest::newRow("all parts") << "postgresql://anna:s%40cret@db.example:5433/team"
                                   << QStringList {"anna", "s@cret", "db.example", "5433", "team"}
                                   << "postgresql://anna@db.example:5433/team";
        QTest::newRow("local socket") << "postgresql://flowsel@:5999/postgres?host=/tmp/pg%20test"
                                      << QStringList {"flowsel", "", "/tmp/pg test", "5999", "postgres"}
                                      << "postgresql://flowsel@:5999/postgres?host=/tmp/pg%20test";
        QTest::newRow("defaults") << "postgres:///选型" << QStringList {"", "", "", "-1", "选型"}
                                  << "postgresql:///%E9%80%89%E5%9E%8B";
        QTest::newRow("IPv6 and an option")
            << "postgresql://[::1]:5432/team?sslmode=require&password=x" << QStringList {"", "x", "::1", "5432", "team"}
            << "postgresql://[::1]:5432/team?sslmode=require";
    }

    void locationFromUri()
    {
        QFETCH(QString, uri);
        QFETCH(QStringList, parts);
        QFETCH(QString, shown);
        QVERIFY(PostgresLocation::isUri(uri));
        QString error;
        const std::optional<PostgresLocation> where = PostgresLocation::parse(uri, &error);
        QVERIFY2(where, qPrintable(error));
        QCOMPARE(
            (QStringList {where->user, where->password, where->host, QString::number(where->port), where->database}),
            parts);
        QCOMPARE(where->shown(), shown);
        QVERIFY(!where->shown().contains(QStringLiteral("cret")));
    }

    void unusableUris_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("no database") << "postgresql://host:5432";
        QTest::newRow("port not a number") << "postgresql://host:54x/team";
        QTest::newRow("port out of range") << "postgresql://host:70000/team";
    }

    void unusableUris()
    {
        QFETCH(QString, uri);
        QString error;
        QVERIFY(!PostgresLocation::parse(uri, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!PostgresLocation::isUri(QStringLiteral("sjk/选型数据库.mdb")));
    }

    // A table of another shape is refused by open and by create, and left as it is.
    void tableOfAnotherShapeIsRefusedAndNotAltered_data()
    {
        QTest::addColumn<QString>("change"); // the statement that makes the table another
        QTest::addColumn<QString>("reason");
        QTest::newRow("a column fewer") << "alter table 选型输出 drop column \"温度最大误差\""
                                        << "有44列，应为45列";
        QTest::newRow("a number column") << "alter table 选型输出 alter column \"通经\" type integer using null"
                                         << "“通经”列为integer型";
        QTest::newRow("no key") << "alter table 选型输出 drop constraint 选型输出_pkey"
                                << "主键应为“选型编号”一列";
        QTest::newRow("a name folded to lower case") << "alter table 选型输出 rename column \"GPRS\" to gprs"
                                                     << "应为“GPRS”";
    }

    void tableOfAnotherShapeIsRefusedAndNotAltered()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const QString location = freshStoreLocation(QStringLiteral("postgresql"));
        {
            TestStore store(location);
            QVERIFY(store.opened);
            QSqlQuery q(store.connection());
            QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
        }
        QString error;
        const std::optional<PostgresLocation> where = PostgresLocation::parse(location, &error);
        PostgresDatabase db;
        QVERIFY(!db.open(*where, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!PostgresDatabase::create(*where, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!prepareStore(location, &error));
        // still the changed table: nothing was added to make it fit
        PostgresDatabase empty;
        QVERIFY(!empty.open(*where));
        const OpenedStore opened = openStore(location);
        QCOMPARE(opened.state, OpenedStore::State::Failed);
    }

    // The search indexes of a table made before them: an opening program adds them to
    // a small table and leaves a big one, which it would wait for, to init-db; an
    // index whose making was cut short (left unusable) is made again.
    void searchIndexesAddedByOpeningOrByInit()
    {
        const QString location = freshStoreLocation(QStringLiteral("postgresql"), true);
        const auto usableIndexes = [&] { return usableSearchIndexes(location); };
        const auto dropIndexes = [&] {
            TestStore store(location);
            QSqlQuery q(store.connection());
            return q.exec(QStringLiteral("drop index 选型输出检索, 选型输出编号前缀"));
        };
        QVERIFY(dropIndexes());
        QCOMPARE(usableIndexes(), 2); // small: added again by the check's own opening
        {
            TestStore store(location);
            QSqlQuery q(store.connection());
            QVERIFY(q.exec(QStringLiteral("update pg_index set indisvalid = false where indexrelid = "
                                          "'选型输出检索'::regclass")));
        }
        QCOMPARE(usableIndexes(), 2);
        {
            TestStore store(location);
            std::vector<StoredRow> rows;
            for (int i = 0; i < 50000; ++i) {
                StoredRow row(45);
                row[0] = QStringLiteral("2026%1").arg(i, 7, 10, QChar(u'0'));
                rows.push_back(row);
            }
            QVERIFY(store->insertUnlessStored(rows).ok());
        }
        QVERIFY(dropIndexes());
        QCOMPARE(usableIndexes(), 0);
        QString error;
        QVERIFY2(prepareStore(location, &error), qPrintable(error));
        QCOMPARE(usableIndexes(), 2);
    }

    // Into an empty table the rows go straight in by COPY, the search indexes made
    // again at the end; into one that holds rows, the usual way. Either way the same
    // rows are stored with the same values, the same rows are refused with the same
    // reasons (one the program knows the server cannot hold, one the server refuses),
    // and a search finds the rows through the trigram index.
    void copyIntoAnEmptyTable_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty: straight in, indexes made again") << true;
        QTest::newRow("holding a row: the usual way") << false;
    }

    void copyIntoAnEmptyTable()
    {
        QFETCH(bool, empty);
        const QString location = freshStoreLocation(QStringLiteral("postgresql"));
        TestStore store(location);
        QVERIFY(store.opened);
        QSqlQuery own(store.connection());
        QVERIFY(own.exec(QStringLiteral("alter table 选型输出 add constraint 不收 check (使用介质 <> '拒收')")));
        std::vector<StoredRow> rows = rowsToCopy(1200);
        rows[3][columnOf(Field::Medium)] = QStringLiteral("城市") + QChar(u'\0') + QStringLiteral("燃气");
        rows[701][columnOf(Field::Medium)] = QStringLiteral("拒收");
        StoredRow held = rowsToCopy(1).front();
        held[0] = QStringLiteral("2027");
        if (!empty)
            QVERIFY(store->insert(held).ok());

        const StoreResult<bool> intoEmpty = copyIntoEmptyOf(*store)->beginCopyIntoEmpty();
        QVERIFY(intoEmpty.ok());
        QCOMPARE(intoEmpty.value(), empty);
        std::optional<InsertOutcome> outcome = insertInPages(*store, rows);
        QVERIFY(outcome);
        const StoreResult<InsertOutcome> ended = copyIntoEmptyOf(*store)->endCopyIntoEmpty(true);
        QVERIFY2(ended.ok(), qPrintable(ended.ok() ? QString() : ended.error().message));
        outcome->skipped << ended.value().skipped;
        outcome->refused.insert(outcome->refused.end(), ended.value().refused.begin(), ended.value().refused.end());

        QVERIFY(outcome->skipped.isEmpty());
        QCOMPARE(outcome->refused.size(), size_t(2));
        QCOMPARE(outcome->refused[0].number, rows[3][0]);
        QCOMPARE(outcome->refused[0].reason, QStringLiteral("使用介质 含有NUL字符，PostgreSQL 不能保存"));
        QCOMPARE(outcome->refused[1].number, rows[701][0]);
        QVERIFY2(outcome->refused[1].reason.contains(QStringLiteral("不收")), qPrintable(outcome->refused[1].reason));
        std::vector<StoredRow> expected;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i == 3 || i == 701)
                continue;
            StoredRow row = rows[i];
            for (QString& value : row)
                value = value.isNull() ? QString() : QString::fromUtf8(value.toUtf8());
            expected.push_back(row);
        }
        if (!empty)
            expected.push_back(storedRows(*store).back());
        const std::vector<StoredRow> stored = storedRows(*store);
        QVERIFY(stored == expected);
        QVERIFY(stored[0][6].isNull() && !stored[0][5].isNull());
        QCOMPARE(stored[0][columnOf(Derived::ProductName)], QStringLiteral("流量计?"));

        QCOMPARE(usableSearchIndexes(location), 2);
        QVERIFY(own.exec(QStringLiteral("set enable_seqscan = off")));
        const QString search = QStringLiteral("from 选型输出 where 仪表型号规格 ilike '%lugb-1199\\\\t%'");
        QVERIFY(own.exec(QStringLiteral("explain select 选型编号 ") + search));
        QString plan;
        while (own.next())
            plan += own.value(0).toString() + u'\n';
        QVERIFY2(plan.contains(QStringLiteral("选型输出检索")), qPrintable(plan));
        QVERIFY(own.exec(QStringLiteral("select 选型编号 ") + search));
        QVERIFY(own.next());
        QCOMPARE(own.value(0).toString(), rows[1199][0]);
        QVERIFY(!own.next());
        const StoreResult<std::vector<StoredRow>> page = store->readPage({QStringLiteral("LUGB-1199\\t"), {}}, 10);
        QVERIFY(page.ok());
        QCOMPARE(page.value().size(), size_t(1));
        QCOMPARE(page.value().front()[0], rows[1199][0]);
    }

    // A copy into an empty table that ends before it is kept (given up, its
    // connection lost, its commit refused) leaves the table as it was: no row, its
    // search indexes there. Meanwhile no other program adds a row.
    void aFailedCopyIntoAnEmptyTableLeavesItAsBefore_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("given up") << "given up";
        QTest::newRow("connection ended by the server") << "connection ended";
        QTest::newRow("commit refused") << "commit refused";
    }

    void aFailedCopyIntoAnEmptyTableLeavesItAsBefore()
    {
        QFETCH(QString, failure);
        const QString location = freshStoreLocation(QStringLiteral("postgresql"));
        TestStore store(location);
        TestStore other(location);
        QVERIFY(store.opened && other.opened);
        QSqlQuery administrator(other.connection());
        if (failure == u"commit refused") {
            QVERIFY(
                administrator.exec(QStringLiteral("create function 不收() returns trigger language plpgsql as $$ begin "
                                                  "raise exception '不收 %', new.选型编号; end $$")));
            QVERIFY(administrator.exec(
                QStringLiteral("create constraint trigger 不收 after insert on 选型输出 deferrable initially "
                               "deferred for each row when (new.选型编号 = '20260000599') execute function 不收()")));
        }
        const std::vector<StoredRow> rows = rowsToCopy(1000);
        const StoreResult<bool> intoEmpty = copyIntoEmptyOf(*store)->beginCopyIntoEmpty();
        QVERIFY(intoEmpty.ok() && intoEmpty.value());
        QVERIFY(store->insertUnlessStored({rows.begin(), rows.begin() + 500}).ok());
        if (failure == u"given up") {
            StoredRow another = rows[900];
            const StoreResult<bool> waited = other->insert(another);
            QVERIFY(!waited.ok());
            QCOMPARE(waited.error().kind, StoreError::Kind::Busy);
            QVERIFY(copyIntoEmptyOf(*store)->endCopyIntoEmpty(false).ok());
        } else if (failure == u"connection ended") {
            QVERIFY(
                administrator.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                                  "where datname = current_database() and pid <> pg_backend_pid()")));
            const StoreResult<InsertOutcome> lost = store->insertUnlessStored({rows.begin() + 500, rows.end()});
            QVERIFY(!lost.ok());
            QCOMPARE(lost.error().kind, StoreError::Kind::Disconnected);
            QVERIFY(copyIntoEmptyOf(*store)->endCopyIntoEmpty(true).ok());
        } else {
            QVERIFY(store->insertUnlessStored({rows.begin() + 500, rows.end()}).ok());
            const StoreResult<InsertOutcome> refused = copyIntoEmptyOf(*store)->endCopyIntoEmpty(true);
            QVERIFY(!refused.ok());
            QVERIFY2(refused.error().message.contains(QStringLiteral("不收 20260000599")),
                qPrintable(refused.error().message));
        }
        QVERIFY(storedRows(*other).empty());
        QCOMPARE(usableSearchIndexes(location), 2);
        // the store goes on as ever
        QVERIFY(store->insert(rows[0]).ok());
        QCOMPARE(storedRows(*other).size(), size_t(1));
    }

    // The server ends the connection (an administrator, a restart): the operation
    // that needed it is told Disconnected, and the next one connects again.
    void aConnectionEndedByTheServerIsMadeAgain()
    {
        const QString location = freshStoreLocation(QStringLiteral("postgresql"));
        TestStore mine(location);
        TestStore administrator(location);
        QVERIFY(mine.opened && administrator.opened);
        QVERIFY(mine->exists(QStringLiteral("1")).ok());
        QSqlQuery q(administrator.connection());
        QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                      "where datname = current_database() and pid <> pg_backend_pid()")));
        QVERIFY(q.next() && q.value(0).toBool());
        const StoreResult<bool> lost = mine->exists(QStringLiteral("1"));
        QVERIFY(!lost.ok());
        QCOMPARE(lost.error().kind, StoreError::Kind::Disconnected);
        QCOMPARE(lost.error().statement, QStringLiteral("select 选型编号 from 选型输出 where 选型编号=?"));
        StoredRow row(45);
        row[0] = QStringLiteral("20261210001");
        QVERIFY(mine->insert(row).ok());
        QVERIFY(administrator->exists(row[0]).value());
    }

    // The server stops in the middle of a script: each action that needs it says so
    // and changes nothing, the run goes on, and once the server is back "保存" in the
    // same run stores the pending row, without a restart of the program.
    void serverStoppedInTheMiddleOfAScript()
    {
        OwnServer server;
        QVERIFY2(!server.uri().isEmpty(), "the test's own PostgreSQL server did not start");
        const QString location = freshPostgresDatabase(server.uri());
        QString error;
        QVERIFY2(prepareStore(location, &error), qPrintable(error));
        SelectionScript s(location);
        QVERIFY(s.databaseOpened);
        s.run(flowLines(kCity, "1", "15", "400") + "click 选型\n");
        QCOMPARE(s.run("click 保存"), QStringList {showBoxLine(kSaved)});
        s.run("new\n" + flowLines(kCity, "1", "15", "400") + "click 选型\n");
        const QStringList pending = s.pending();
        QCOMPARE(s.text(Field::SelectionNo), QStringLiteral("20261210003"));

        QVERIFY(server.stop());
        const QStringList saved = s.run("click 保存");
        QCOMPARE(saved.size(), 1);
        QVERIFY2(saved[0].contains(kLost + QStringLiteral("，本次未保存")), qPrintable(saved[0]));
        QCOMPARE(s.pending(), pending);
        for (const QString& line : {QStringLiteral("click 打印"), QStringLiteral("delete 20261210001")}) {
            const QStringList out = s.run(line);
            QVERIFY2(!out.isEmpty() && out[0].contains(kLost) && out[0].contains(QStringLiteral("\"kind\":4")),
                qPrintable(line + ": " + out.join(u'\n')));
            QVERIFY(s.ranCleanly(out));
        }
        QCOMPARE(s.workspace.list().rowCount(), 1); // the row not deleted stays listed

        QVERIFY(server.start());
        QCOMPARE(s.run("click 保存"), QStringList {showBoxLine(kSaved)});
        QCOMPARE(s.workspace.list().rowCount(), 2);
        QCOMPARE(s.workspace.list().row(0), pending);
        QCOMPARE(rowCount(location), 2);
    }

    // A line added while the server is away is reported as not added, never taken
    // for added; the lines the server holds stay, and the next add connects again.
    void serverStoppedWhileAddingProjectLines()
    {
        OwnServer server;
        QVERIFY2(!server.uri().isEmpty(), "the test's own PostgreSQL server did not start");
        const QString location = freshPostgresDatabase(server.uri());
        QString error;
        QVERIFY2(prepareStore(location, &error), qPrintable(error));
        TestStore store(location);
        QVERIFY2(store.opened, qPrintable(store.error));
        StoredRow row(kColumnCount);
        row[0] = QStringLiteral("20261210001");
        QVERIFY(store->insert(row).ok());
        ProjectStore& projects = *projectsOf(*store);
        const StoreResult<QString> p
            = projects.createProject({{}, QStringLiteral("城东门站"), {}, {}, {}, {}}, QStringLiteral("20261210"));
        QVERIFY(p.ok());
        QVERIFY(projects.addLine(p.value(), {QStringLiteral("FT-1"), row[0], 1, {}, {}}).ok());

        QVERIFY(server.stop());
        const StoreResult<LineAdded> lost = projects.addLine(p.value(), {QStringLiteral("FT-2"), row[0], 1, {}, {}});
        QVERIFY(!lost.ok());
        QCOMPARE(lost.error().kind, StoreError::Kind::Disconnected);

        QVERIFY(server.start());
        const StoreResult<LineAdded> again = projects.addLine(p.value(), {QStringLiteral("FT-2"), row[0], 1, {}, {}});
        QVERIFY2(again.ok(), qPrintable(again.ok() ? QString() : again.error().message));
        QCOMPARE(again.value(), LineAdded::Added);
        const StoreResult<std::vector<ProjectLine>> lines = projects.projectLines(p.value());
        QVERIFY(lines.ok());
        QStringList tags;
        for (const ProjectLine& line : lines.value())
            tags << line.tag;
        QCOMPARE(tags, (QStringList {"FT-1", "FT-2"}));
    }
};

QTEST_GUILESS_MAIN(TestPostgresStore)
#include "tst_postgres_store.moc"
