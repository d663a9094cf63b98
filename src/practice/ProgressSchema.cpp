#include "practice/ProgressSchema.h"

#include "practice/ProgressStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace ProgressSchema {

namespace {

// The statements that bring a file of the version before to `version`.
struct Step
{
    int version;
    std::vector<const char*> statements;
};

const std::vector<Step>& steps()
{
    static const std::vector<Step> all{
        {1,
         {
             "CREATE TABLE answers(id INTEGER PRIMARY KEY, code TEXT NOT NULL, answered_at INTEGER NOT NULL,"
             " correct INTEGER NOT NULL, chosen TEXT NOT NULL, duration_ms INTEGER NOT NULL,"
             " mode TEXT NOT NULL CHECK(mode IN ('practice','review','exam')), mock_id INTEGER,"
             " UNIQUE(code, answered_at, mode, chosen))",
             "CREATE INDEX answers_code ON answers(code)",
             "CREATE TABLE memory(code TEXT PRIMARY KEY, stability REAL, difficulty REAL, last_day INTEGER,"
             " due_day INTEGER, reviews INTEGER, lapses INTEGER)",
             "CREATE TABLE favourites(code TEXT PRIMARY KEY)",
             "CREATE TABLE mocks(id INTEGER PRIMARY KEY, exam_class TEXT, started_at INTEGER, used_ms INTEGER,"
             " score INTEGER, total INTEGER, passed INTEGER, UNIQUE(exam_class, started_at))",
             "CREATE TABLE mock_questions(mock_id INTEGER REFERENCES mocks(id), position INTEGER, code TEXT,"
             " chosen TEXT, correct INTEGER, chapter TEXT, PRIMARY KEY(mock_id, position))",
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)",
         }},
        // What the progress page needs without reading every answer: when a
        // question was last answered and whether its first answer was right,
        // and the calibration's sums; the answer up to which the memory is
        // computed, so that a memory that fell behind is computed again.
        {2,
         {
             "ALTER TABLE memory ADD COLUMN last_at INTEGER",
             "ALTER TABLE memory ADD COLUMN first_correct INTEGER",
             "CREATE TABLE calibration(bin INTEGER, span INTEGER, answers REAL, right REAL, predicted REAL,"
             " PRIMARY KEY(bin, span))",
             "CREATE TABLE record_state(key TEXT PRIMARY KEY, value INTEGER)",
             // A file of the version before has none of it: its memory is computed again.
             "INSERT INTO record_state(key, value) SELECT 'memory_through',"
             " CASE WHEN EXISTS(SELECT 1 FROM answers) THEN -1 ELSE 0 END",
         }},
        // The pass chance the program gave just before each mock, and the
        // scores of about 80 % chance: null for mocks of the versions before.
        // The calibration weighs recent answers more, in finer spans of
        // time: computed again from the answers.
        {3,
         {
             "ALTER TABLE mocks ADD COLUMN predicted_pass REAL",
             "ALTER TABLE mocks ADD COLUMN likely_low INTEGER",
             "ALTER TABLE mocks ADD COLUMN likely_high INTEGER",
             "DELETE FROM calibration",
             "UPDATE record_state SET value = -1 WHERE key = 'memory_through' AND EXISTS(SELECT 1 FROM answers)",
         }},
        // The score expected of each mock's paper, its variance and how it
        // moves with an error all chances share: null for mocks of the
        // versions before. Whether a question's last answer was right, which
        // the calibration now groups by: memory and calibration computed
        // again from the answers.
        {4,
         {
             "ALTER TABLE mocks ADD COLUMN expected_mean REAL",
             "ALTER TABLE mocks ADD COLUMN expected_variance REAL",
             "ALTER TABLE mocks ADD COLUMN expected_slope REAL",
             "ALTER TABLE memory ADD COLUMN last_correct INTEGER",
             "DELETE FROM calibration",
             "UPDATE record_state SET value = -1 WHERE key = 'memory_through' AND EXISTS(SELECT 1 FROM answers)",
         }},
        // The results of the real exams the candidate sat: the class, the
        // date as a Julian day number, the score when it is known, and
        // whether it was passed.
        {5,
         {
             "CREATE TABLE exams(id INTEGER PRIMARY KEY, exam_class TEXT NOT NULL, exam_day INTEGER NOT NULL,"
             " score INTEGER, passed INTEGER NOT NULL)",
         }},
        // The candidate's own notes, one per question, as typed; when each
        // was last changed, in milliseconds since 1970, UTC.
        {6,
         {
             "CREATE TABLE notes(code TEXT PRIMARY KEY, text TEXT NOT NULL, changed_at INTEGER NOT NULL)",
         }},
        // The version of the question each answer was given to (the digest
        // of its text, answers and key; null for the answers kept before), and
        // each question's version at the last read of the bank, with the
        // version those answers were given to: a question changed in a new
        // bank starts again, its answers to the version before kept apart.
        {7,
         {
             "ALTER TABLE answers ADD COLUMN version INTEGER",
             "CREATE TABLE questions(code TEXT PRIMARY KEY, digest INTEGER NOT NULL, first_digest INTEGER NOT NULL,"
             " changed_at INTEGER NOT NULL, unseen INTEGER NOT NULL)",
         }},
    };
    return all;
}

bool run(QSqlDatabase& database, const QString& sql, QSqlError* error)
{
    QSqlQuery query(database);
    if (query.exec(sql))
        return true;
    *error = query.lastError();
    return false;
}

} // namespace

int versionOf(QSqlDatabase& database, QSqlError* error)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *error = query.lastError();
        return -1;
    }
    return query.value(0).toInt();
}

bool upgrade(QSqlDatabase& database, int from, QSqlError* error)
{
    for (const Step& step : steps()) {
        if (step.version <= from)
            continue;
        for (const char* statement : step.statements) {
            if (!run(database, QString::fromLatin1(statement), error))
                return false;
        }
        if (!run(database, QStringLiteral("PRAGMA user_version = %1").arg(step.version), error))
            return false;
    }
    Q_ASSERT(steps().back().version == ProgressStore::SchemaVersion);
    return true;
}

} // namespace ProgressSchema
