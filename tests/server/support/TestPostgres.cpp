/*
 * Gives each successful call a new schema in a shared PostgreSQL. The connection string comes from
 * the environment or else from the fixture's conn file; an unavailable or unreachable database
 * gives nothing, with the reason in whyNot.
 */
#include "tests/server/support/TestPostgres.h"

#include <pqxx/pqxx>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

namespace turfswap::test {

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::optional<std::string> TestPostgres(std::string& whyNot) {
    std::string conn;
    if (const char* env = std::getenv("TURFSWAP_TEST_POSTGRES")) {
        conn = env;
    } else {
        std::ifstream in(std::string(TURFSWAP_PG_STATE) + "/conn");
        std::getline(in, conn);
        if (conn.empty()) {
            whyNot = "no test PostgreSQL: run the tests through ctest (fixture postgres_start)";
            return std::nullopt;
        }
    }
    if (conn.rfind("unavailable:", 0) == 0) {
        whyNot = "no test PostgreSQL: " + conn.substr(12);
        return std::nullopt;
    }
    static std::atomic<int> counter{0};
    // Gives names like t812_0_4711, distinct between processes and between calls. The random part
    // guards against a reused process id, as schemas are not dropped here.
    std::string schema = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                         std::to_string(std::random_device{}() % 100000);
    try {
        pqxx::connection c(conn);
        pqxx::work w(c);
        w.exec("CREATE SCHEMA " + schema);
        w.commit();
    } catch (const std::exception& e) {
        whyNot = std::string("test PostgreSQL not reachable: ") + e.what();
        return std::nullopt;
    }
    // Unqualified table names then resolve in the new schema. The appended text needs conn in
    // keyword=value form.
    return conn + " options='-csearch_path=" + schema + "'";
}

}  // namespace turfswap::test
