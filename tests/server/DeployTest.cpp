// The systemd unit the server ships with: the confinement it promises, and
// systemd's own verdict on it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ServerHelpers.h"

namespace {

const std::string kUnit = std::string(QUELLOR_SOURCE_DIR) + "/server/deploy/quellor-scores.service";

// Exit status and everything printed.
int Shell(const std::string& cmd, std::string& out) {
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The unit with its program at where, written to dir.
std::string UnitCopy(const std::string& dir, const std::string& text) {
    std::string path = dir + "/quellor-scores.service";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(Deploy, UnitConfinesTheServerAndBindsPort80WithoutRoot) {
    std::string unit = ReadFile(kUnit);
    ASSERT_FALSE(unit.empty()) << kUnit;
    const char* required[] = {
        "\nDynamicUser=yes\n",
        "\nStateDirectory=quellor-scores\n",
        "--db /var/lib/quellor-scores/scores.db",
        "--listen 0.0.0.0:80",
        "\nNoNewPrivileges=yes\n",
        "\nProtectSystem=strict\n",
        "\nAmbientCapabilities=CAP_NET_BIND_SERVICE\n",
        "\nCapabilityBoundingSet=CAP_NET_BIND_SERVICE\n",
    };
    for (const char* r : required) EXPECT_NE(unit.find(r), std::string::npos) << r;
    EXPECT_EQ(unit.find("\nUser="), std::string::npos);  // never a fixed account, never root
}

TEST(Deploy, SystemdAcceptsTheUnit) {
    std::string out;
    if (Shell("command -v systemd-analyze", out) != 0)
        GTEST_SKIP() << "systemd-analyze is not installed (scripts/install-deps installs systemd)";
    std::string dir = TempDir();
    // verify wants the program to exist: the built one stands in for the
    // installed copy; nothing else changes.
    std::string unit = Replaced(ReadFile(kUnit), "/usr/local/bin/quellor-scores",
                                std::string(QUELLOR_BUILD_DIR) + "/quellor-scores");
    std::string verdict;
    EXPECT_EQ(Shell("systemd-analyze verify '" + UnitCopy(dir, unit) + "'", verdict), 0) << verdict;
    EXPECT_EQ(verdict, "");
    // The same check turns down a unit with a broken setting.
    std::string broken;
    EXPECT_NE(Shell("systemd-analyze verify '" +
                      UnitCopy(dir, Replaced(unit, "DynamicUser=yes", "DynamicUser=perhaps")) + "'",
                  broken),
              0);
    EXPECT_NE(broken.find("Failed to parse boolean value: perhaps"), std::string::npos) << broken;
    std::system(("rm -rf '" + dir + "'").c_str());
}
