// How the window tells a GL that draws in software from one on a GPU: by the name the driver
// gives itself, as Mesa's and the systems' drivers spell it.
#include <host/sdl/window.h>

#include <gtest/gtest.h>

namespace {

struct Named {
    const char *glRenderer;
    bool software;
};

const Named kDrivers[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa X11", true},
    {"GDI Generic", true},
    {"D3D12 (Microsoft Basic Render Driver)", true},
    {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
    {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"virgl (AMD Radeon RX 6600)", false},
    {"SVGA3D; build: RELEASE;  LLVM;", false},
};

TEST(WindowChoice, TellsSoftwareGlByItsName) {
    for (const Named &d : kDrivers)
        EXPECT_EQ(host::sdl::glDrawsInSoftware(d.glRenderer), d.software) << d.glRenderer;
}

} // namespace
