#!/usr/bin/env python3
"""Writes the seeds of fuzz_progressmerge: small progress files, each named by
the SHA-1 of its bytes as libFuzzer names its inputs.

    python3 tools/fuzz/progressmerge_seeds.py fuzz/corpus/progressmerge

The tables are those of src/practice/ProgressSchema.cpp at version 1, with
pages of 512 bytes, the smallest SQLite has, so that a seed is a few KB.
"""
import hashlib
import os
import sqlite3
import sys
import tempfile

SCHEMA = [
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
    "PRAGMA user_version = 1",
]

# Our tables' columns without their constraints: rows a store never holds.
LAX_SCHEMA = [
    "CREATE TABLE answers(id INTEGER, code TEXT, answered_at INTEGER, correct INTEGER, chosen TEXT,"
    " duration_ms INTEGER, mode TEXT, mock_id INTEGER)",
    "CREATE TABLE mocks(id INTEGER, exam_class TEXT, started_at INTEGER, used_ms INTEGER, score INTEGER,"
    " total INTEGER, passed INTEGER)",
    "CREATE TABLE mock_questions(mock_id INTEGER, position INTEGER, code TEXT, chosen TEXT, correct INTEGER,"
    " chapter TEXT)",
    "CREATE TABLE favourites(code TEXT)",
    "PRAGMA user_version = 1",
]

ROWS = [
    "INSERT INTO mocks VALUES(1, 'A', 1700000000000, 2400000, 2, 3, 0)",
    "INSERT INTO mocks VALUES(2, 'C', 1700000900000, 1800000, 3, 3, 1)",
    "INSERT INTO mock_questions VALUES(1, 1, 'LK0001', 'A', 1, '1'), (1, 2, 'LK0002', 'BD', 1, '2'),"
    " (1, 3, 'LK0003', '', 0, '2'), (2, 1, 'LK0004', 'C', 1, '3')",
    "INSERT INTO answers VALUES(1, 'LK0001', 1700000001000, 1, 'A', 4200, 'exam', 1),"
    " (2, 'LK0002', 1700000002000, 1, 'BD', 9000, 'exam', 1),"
    " (3, 'LK0005', 1700000500000, 0, 'C', 3100, 'practice', NULL),"
    " (4, 'LK0005', 1700000600000, 1, 'A', 2500, 'review', NULL)",
    "INSERT INTO favourites VALUES('LK0002'), ('LK0005')",
]

LAX_ROWS = ROWS[:2] + [
    "INSERT INTO mocks VALUES('x', 'Z', -1, NULL, 9, 3, 2)",
    "INSERT INTO mock_questions VALUES(9, 1, 'LK0009', NULL, 1, 'x')",
    "INSERT INTO answers VALUES(5, 'LK0006', 'soon', 1, 'A', 1, 'practice', NULL),"
    " (6, NULL, 1700000000000, 1, 'A', 1, 'cheat', 7), (7, 'LK0007', 1.5, 3, x'41', -1, 'exam', 'y')",
    "INSERT INTO favourites VALUES(NULL), (''), (x'00')",
]


def database(statements):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "seed.db")
        connection = sqlite3.connect(path, isolation_level=None)
        connection.execute("PRAGMA page_size = 512")
        for statement in statements:
            connection.execute(statement)
        connection.close()
        with open(path, "rb") as file:
            return file.read()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    seeds = [
        database(SCHEMA),
        database(SCHEMA + ROWS),
        database(LAX_SCHEMA + LAX_ROWS),
        database(SCHEMA + ROWS + ["CREATE TRIGGER t AFTER INSERT ON answers BEGIN SELECT 1; END"]),
    ]
    os.makedirs(sys.argv[1], exist_ok=True)
    for seed in seeds:
        with open(os.path.join(sys.argv[1], hashlib.sha1(seed).hexdigest()), "wb") as file:
            file.write(seed)


if __name__ == "__main__":
    main()
