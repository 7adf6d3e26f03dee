#include "app/core/hardware/HardwareCheck.h"
#include "app/core/hardware/SystemInfo.h"

#include "app/core/base/Log.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dorvilex::core;

namespace {

struct HardwareFixture : ::testing::Test {
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.json"), defaultScheduler()};
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};

    HardwareCheck make(std::optional<int> cores, std::optional<qint64> ram)
    {
        return HardwareCheck(store, {[cores] { return cores; }, [ram] { return ram; }});
    }
};

}  // namespace

TEST_F(HardwareFixture, SummaryAndWarnings)
{
    struct Case {
        std::optional<int> cores;
        std::optional<qint64> ram;
        const char* gpu;
        const char* summary;
    };
    const Case cases[] = {
        {2, 4096, "Google SwiftShader", "⚠ gpu,cores,ram · 2 core · 4 GB · Google SwiftShader"},
        {8, 16000, nullptr, "ok · 8 core · 16 GB"},
        {8, 7782, nullptr, "⚠ ram · 8 core · 8 GB"},
        {8, 7783, nullptr, "ok · 8 core · 8 GB"},
        {8, 7700, nullptr, "⚠ ram · 8 core · 8 GB"},
        {4, std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)",
         "⚠ gpu · 4 core · llvmpipe (LLVM 15.0.6, 256 bits)"},
        {std::nullopt, std::nullopt, "Mesa Intel(R) UHD Graphics 620", "ok · Mesa Intel(R) UHD Graphics 620"},
    };
    for (const Case& c : cases) {
        store.clear();
        if (c.gpu)
            store.setString("hw_gpu_v1", c.gpu);
        HardwareCheck check = make(c.cores, c.ram);
        EXPECT_EQ(check.summary(), "") << "before the load";
        check.init();
        EXPECT_EQ(check.summary().toStdString(), c.summary);
    }
    EXPECT_EQ(log.back(), "HardwareCheck: ok · Mesa Intel(R) UHD Graphics 620");
}

TEST_F(HardwareFixture, AnUnreadableMemoryOnlyDropsItsPart)
{
    HardwareCheck check(
        store, {[] { return 2; }, []() -> std::optional<qint64> { throw std::runtime_error("sysinfo"); }});
    check.init();
    EXPECT_EQ(check.summary(), "⚠ cores · 2 core");
    EXPECT_EQ(log.front(), "HardwareCheck: RAM non leggibile: sysinfo");
}

TEST(HardwareNames, ShortGpuNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)",
         "NVIDIA GeForce RTX 3060"},
        {"ANGLE (Intel, Intel(R) UHD Graphics 620 Direct3D11 vs_5_0 ps_5_0, D3D11)",
         "Intel(R) UHD Graphics 620"},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         "Vulkan 1.3.0 (SwiftShader Device (Subzero)"},
        {"  llvmpipe (LLVM 15.0.6, 256 bits) ", "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"ANGLE (no comma)", "ANGLE (no comma)"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(shortGpuName(in).toStdString(), out) << in;
    EXPECT_TRUE(isSoftwareRenderer("Microsoft Basic Render Driver"));
    EXPECT_TRUE(isSoftwareRenderer("LLVMPIPE"));
    EXPECT_FALSE(isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

TEST_F(HardwareFixture, RememberGpuIgnoresNonAnswersAndWritesChangesOnce)
{
    HardwareCheck check = make(8, 16000);
    for (const char* t : {"", "?", "null"})
        check.rememberGpu(t);
    EXPECT_FALSE(store.contains("hw_gpu_v1"));
    check.rememberGpu("llvmpipe");
    store.remove("hw_gpu_v1");
    check.rememberGpu("llvmpipe");  // the same name again is not written
    EXPECT_FALSE(store.contains("hw_gpu_v1"));
    EXPECT_EQ(check.report().warnings, QStringList{"gpu"});
}

TEST_F(HardwareFixture, TheNoticeComesOncePerNewKindOfWarning)
{
    store.setString("hw_gpu_v1", "SwiftShader");
    HardwareCheck check = make(8, 16000);
    int shown = 0;
    QStringList listed;
    std::function<void()> close;
    auto dialog = [&](const HardwareReport& r, std::function<void()> closed) {
        ++shown;
        listed = r.warnings;
        close = std::move(closed);
    };
    check.maybeShowNotice([] { return true; }, dialog);
    check.maybeShowNotice([] { return true; }, dialog);  // open already
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(check.isShowing());
    close();
    EXPECT_FALSE(check.isShowing());
    check.maybeShowNotice([] { return true; }, dialog);  // "gpu" was shown
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(store.getStringList("hw_notice_shown_v1"), QStringList{"gpu"});

    // A later start with too little memory: the dialog again, listing both.
    HardwareCheck later = make(8, 4096);
    later.maybeShowNotice([] { return false; }, dialog);  // view gone: nothing
    EXPECT_EQ(shown, 1);
    later.maybeShowNotice([] { return true; }, dialog);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(listed, (QStringList{"gpu", "ram"}));
}

TEST(SystemInfo, MemoryFromMeminfo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("meminfo");
    ASSERT_TRUE(dorvilex::testing::writeFileBytes(
        path, "MemFree:          102400 kB\nMemTotal:       16318412 kB\n"));
    EXPECT_EQ(totalMemoryMb(path), 15935);
    EXPECT_FALSE(totalMemoryMb(dir.filePath("missing")));
    // The system's own file, whose reported size is 0.
    if (QFile::exists("/proc/meminfo")) {
        EXPECT_GT(totalMemoryMb().value_or(0), 0);
    }
}
