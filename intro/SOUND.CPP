// The sound start-up, step by step in the order the sound kit wants it, and errorexit.
// Each part of the kit registers its shut-down routine with atexit right after it has
// started, so any exit stops what runs, the last started first.
#include "SOUND.H"
#include "SHOWFILE.H"

#include <INPUT.H>
#include <MUNDANE.H>

#include <dos/dos.h>
#include <sound/cdi.h>
#include <sound/gus.h>
#include <sound/timer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

SOUNDCARD scard;
SDI_INIT sdi;
MCPSTRUCT mcpstrc;
void *temp;
std::int32_t tempSeg;
unsigned short bufsize;
unsigned short rate = 13000;
MODULE *module;
unsigned short cCount;

void errorexit(const char *M) {
    UnInit();
    clrscr();
    std::printf("%s", M);
    std::printf("\n\rAborting Intro...");
    std::fflush(stdout);
    FatalExit(nullptr);
}

std::int32_t AlignedParagraph(unsigned long long Address) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>((Address + 16) >> 4));
}

void GoSound(void) {
    mcpstrc.options = 0;
    tsInit();
    std::atexit(tsClose);

    if (detectGUS(&scard) != 0 && detectPAS(&scard) != 0 && detectAria(&scard) != 0 &&
        detectSB16(&scard) != 0 && detectSBPro(&scard) != 0 && detectSB(&scard) != 0)
        errorexit("Couldn't find sound card");

    switch (scard.ID) {
    case ID_SB:
        sdi = SDI_SB;
        break;
    case ID_SBPRO:
        sdi = SDI_SBPro;
        break;
    case ID_PAS:
    case ID_PASPLUS:
    case ID_PAS16:
        scard.sampleSize = 2;
        sdi = SDI_PAS;
        break;
    case ID_SB16:
        scard.sampleSize = 2;
        sdi = SDI_SB16;
        break;
    case ID_ARIA:
        scard.sampleSize = 2;
        sdi = SDI_ARIA;
        break;
    case ID_GUS:
        break; // the kit feeds this card by itself
    default:
        errorexit("Invalid Sound Device Interface");
    }
    if (scard.ID != ID_GUS) mcpInitSoundDevice(sdi, &scard);

    // 4096 x rate / 22000 sample frames: the product and the shift in 16 bits, the rest in 32.
    short frameBytes = static_cast<short>((scard.sampleSize * 4096) << scard.stereo);
    bufsize = static_cast<unsigned short>(static_cast<std::int32_t>(frameBytes) *
                                          static_cast<std::int32_t>(rate) / 22000);
    mcpstrc.reqSize = static_cast<unsigned short>(bufsize >> 1);

    // The mixer's tables (16,912 bytes), the output buffer, and 16 bytes for the alignment.
    temp = farmalloc(static_cast<unsigned short>(16928 + bufsize));
    if (temp == nullptr) errorexit("Not enough memory!");

    tempSeg = AlignedParagraph(reinterpret_cast<std::uintptr_t>(temp));
    mcpstrc.options |= 2;
    mcpstrc.bufferSeg = static_cast<std::uint16_t>(tempSeg);
    mcpstrc.bufferLinear = static_cast<std::uint32_t>(tempSeg) * 16u;
    mcpstrc.bufferSize = bufsize;
    mcpstrc.samplingRate = rate;

    if (mcpInit(&mcpstrc) != 0) errorexit(" Couldn't initialize MultiChannelPlayer");
    std::atexit(mcpClose);

    cdiInit();
    cdiRegister(&CDI_MCP, 0, 31);

    if (ampInit(0) != 0) errorexit(" Couldn't initialize AdvancedModulePlayer");
    std::atexit(ampClose);

    tsAddRoutine(ampInterrupt, 11931);
    if (scard.ID == ID_GUS)
        gusStartVoice();
    else
        mcpStartVoice();

    module = ampLoadAMF(ShowFiles[ModuleFile].Name, 0);
    if (module != nullptr) {
        cCount = module->channelCount;
        cdiSetupChannels(0, cCount, nullptr);
    }
    cdiSetMasterVolume(0, 64);
    if (module != nullptr) ampPlayModule(module, 1);
}
