#pragma once

#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace drevan::testing {

// A test over a fresh in-memory database.
class InMemoryStoreTest : public ::testing::Test {
protected:
    SQLiteStore store{":memory:", SQLiteAccessMode::readWrite};
};

// A test over a fresh database file in WAL mode, at a real `path` that the update gate and other processes
// can open; the folder goes with the test.
class FileStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::string path = folder.file("tarnwick.sqlite3");
    SQLiteStore store{path, SQLiteAccessMode::readWrite};
};

} // namespace drevan::testing
