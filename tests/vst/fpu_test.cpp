/*
 * Checks that the host masks floating-point exceptions again after a plug-in has unmasked them.
 * The plug-in changes the control registers, then a host call or the audio-master callback runs,
 * and the registers are read straight from the CPU.
 */
#include "tests/vst/vst_fixture.h"
#include "vst/host_callback.h"
#include "vst/secure_fpu.h"

namespace tv::test {
namespace {

struct FpuState {
    unsigned x87;
    unsigned mxcsr;
};

FpuState ReadFpu() {
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    unsigned mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return {control, mxcsr};
}

bool AllMasked(unsigned x87, unsigned mxcsr) {
    // All six mask bits must be set in both registers: MXCSR 0x1F80 passes, 0x1D80 has one cleared
    // and fails.
    return (x87 & 0x3F) == 0x3F && (mxcsr & 0x1F80) == 0x1F80;
}

class Fpu : public VstHostTest {
protected:
    void TearDown() override {
        // The tests can leave exceptions unmasked on this thread, so they are masked before the
        // base class tears down.
        SecureFpu();
        VstHostTest::TearDown();
    }
};

TEST_F(Fpu, UnmaskingPluginIsMaskedAgainOnTheNextCall) {
    TVSTPlugin* p = Open(PluginPath("fpu"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->VendorSpecific(tvt::kTvtIndex, tvt::kTvtUnmaskFpu, nullptr, 0), 1);
    FpuState left = ReadFpu();
    EXPECT_FALSE(AllMasked(left.x87, left.mxcsr)); // the plug-in really unmasked them
    p->GetVstVersion();
    FpuState after = ReadFpu();
    EXPECT_TRUE(AllMasked(after.x87, after.mxcsr));
    tvt::Report report = ReadReport(*p);
    EXPECT_TRUE(AllMasked(report.x87Control, report.mxcsr)); // as the plug-in saw them
}

TEST_F(Fpu, CallbackMasksToo) {
    TVSTPlugin* p = Open(PluginPath("fpu"));
    ASSERT_NE(p, nullptr);
    p->VendorSpecific(tvt::kTvtIndex, tvt::kTvtUnmaskFpu, nullptr, 0);
    AudioMasterCallback(p->PVSTEffect, vst2::audioMasterVersion, 0, 0, nullptr, 0);
    FpuState after = ReadFpu();
    EXPECT_TRUE(AllMasked(after.x87, after.mxcsr));
}

} // namespace
} // namespace tv::test
