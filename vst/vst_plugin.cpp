/*
 * Gives one VST 2 plug-in the same interface whether its library is loaded into this process or
 * opened through a bridge. Open picks the route, the route sets PVSTEffect, and Start copies the
 * effect's figures and sends the opening calls. Most later requests are packed into opcode, index,
 * value, ptr and opt for VSTDispatch, which hands a proxy's calls to the host and other calls to
 * the plug-in's dispatcher. While Hung is set, the library is neither called nor unloaded, until
 * MoveToOwnBridge replaces the stuck copy.
 */
#include "vst/vst_plugin.h"

#include "bridge/protocol/bridge_protocol.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/shared_section.h"
#include "platform/ui_host.h"
#include "vst/host_callback.h"
#include "vst/proxy_effect.h"
#include "vst/secure_fpu.h"
#include "vst/vst_host.h"

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <stdexcept>
#include <vector>

namespace tv {
namespace {

constexpr std::size_t kTextBufferSize = 256;

const char* BridgeErrorText() {
    return kOwnDLLType == T64BIT ? "Could not load VST Bridge TVXBR32TO64"
                                 : "Could not load VST Bridge TVXBR64TO32";
}

void ShowError(bool showError, const std::string& text) {
    if (showError) MessageDlg(text, DlgType::Error, mbOK);
}

// The entry "main", else "VSTPluginMain", as long as it lies in the plug-in's own file and
// not in one of the libraries it pulls in.
vst2::EntryFunc FindEntry(void* handle) {
    link_map* own = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
    // dlsym also searches the libraries the handle depends on, so dladdr is asked which file the
    // symbol came from. A symbol from another file is passed over and the next name is tried.
    for (const char* name : {vst2::kEntryMain, vst2::kEntryVSTPluginMain}) {
        void* symbol = dlsym(handle, name);
        Dl_info info;
        if (symbol && dladdr(symbol, &info) && info.dli_fname &&
            std::strcmp(info.dli_fname, own->l_name) == 0)
            return reinterpret_cast<vst2::EntryFunc>(symbol);
    }
    return nullptr;
}

} // namespace

TVSTPlugin::TVSTPlugin() = default;

// CloseEffect unloads the library itself and clears the handle. The second line therefore serves a
// library that was loaded but gave no usable effect, for example because no entry was found.
TVSTPlugin::~TVSTPlugin() {
    if (PVSTEffect) CloseEffect();
    if (FDLLHandle && !Hung) dlclose(FDLLHandle);
}

// TINVALID as the type means "find out from the file"; if that also yields TINVALID, the open
// fails without a message. The flags are settled before either route starts, since OpenBridged
// reads OwnBridge to choose its bridge.
bool TVSTPlugin::Open(const std::string& FileName, TDLLType aDLLType, bool showError) {
    PVSTEffect = nullptr;
    UseBridge = false;
    if (aDLLType == TINVALID) aDLLType = TfVSTHost::GetDLLType(FileName);
    if (aDLLType == TINVALID) return false;
    // A library of this bitness is bridged only if it is on the host's list of those that hung; a
    // library of the other bitness is bridged in every case.
    OwnBridge = aDLLType == kOwnDLLType && fVSTHost().RunsInOwnBridge(FileName);
    UseBridge = aDLLType != kOwnDLLType || OwnBridge;
    SecureFpu();
    FuID.clear();
    isVST3 = false;
    FVSTFileName = FileName;
    if (!(UseBridge ? OpenBridged(FileName, showError) : OpenInProcess(FileName, showError)))
        return false;
    DLLType = aDLLType;
    // Reached with nullptr when the entry ran but returned no effect: OpenInProcess checks only an
    // object it was given. This failure shows no message.
    if (!PVSTEffect) return false;
    Start();
    return true;
}

bool TVSTPlugin::OpenBridged(const std::string& FileName, bool showError) {
    TfVSTHost& host = fVSTHost();
    if (OwnBridge ? !host.LoadOwnBridge() : !host.LoadBridge()) {
        // A bridge that cannot run here is explained once; later opens add nothing.
        if (!(showError && !OwnBridge && host.TellBridgeCannotRun()))
            ShowError(showError, OwnBridge ? std::string("Could not load VST Bridge ") +
                                                 bridge::kOwnBridgeExecutable
                                           : BridgeErrorText());
        return false;
    }
    // A bridge that runs but cannot open the file makes the open fail without a message from here.
    PVSTEffect = host.OpenVST(FileName, OwnBridge);
    if (!PVSTEffect) return false;
    BridgeIsValid = true;
    BridgeOwner = host.BridgeWindowOf(*this);
    return true;
}

// Shared by Open and MoveToOwnBridge. It needs a valid PVSTEffect and Hung cleared, since
// VSTDispatch drops every call while Hung is set.
void TVSTPlugin::Start() {
    const vst2::AEffect& effect = *PVSTEffect;
    FnumInputs = effect.numInputs;
    FnumOutputs = effect.numOutputs;
    FnumPrograms = effect.numPrograms;
    FnumParams = effect.numParams;
    Fversion = effect.version;
    // Only the low 16 bits are kept: 0x00030005 gives 5.
    BridgeID = static_cast<std::uint16_t>(effect.resvd2 & 0xFFFF);
    FuID.clear();
    // Turns the 32-bit id into four characters, highest byte first: 0x41626364 becomes "Abcd".
    for (int shift = 24; shift >= 0; shift -= 8)
        FuID += static_cast<char>((static_cast<std::uint32_t>(effect.uniqueID) >> shift) & 0xFF);
    HasEditor = effect.flags & vst2::effFlagsHasEditor;
    CanReplacing = effect.flags & vst2::effFlagsCanReplacing;
    hasProgChunks = effect.flags & vst2::effFlagsProgramChunks;
    isSynth = effect.flags & vst2::effFlagsIsSynth;
    // The sections come after the fields above are filled and before the first dispatch, so
    // isSynth and BridgeID are already set when the host maps them.
    if (UseBridge) fVSTHost().OpenBridgedSections(*this);

    // effOpen goes first, then the settings. The sample rate travels in the float argument and the
    // block size in value, as VST 2 lays these calls out.
    VSTDispatch(vst2::effOpen);
    VSTDispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(fVSTHost().SampleRate));
    VSTDispatch(vst2::effSetBlockSize, 0, fVSTHost().BlockSize);
    VSTDispatch(vst2::effSetBypass, 0, 0);
    inUse = false;
}

// Works only for a hung in-process plug-in that still has its effect; otherwise it returns false
// and changes nothing. On success the same object carries on with a bridged copy, so pointers to
// it stay valid.
bool TVSTPlugin::MoveToOwnBridge() {
    if (!Hung || UseBridge || !PVSTEffect) return false;
    // OpenBridged may overwrite PVSTEffect, even with nullptr, before it fails. The saved pointer
    // and the cleared flags put the object back as it was, still marked Hung.
    vst2::AEffect* stuck = PVSTEffect;
    OwnBridge = UseBridge = true;
    if (!OpenBridged(FVSTFileName, false)) {
        OwnBridge = UseBridge = false;
        PVSTEffect = stuck;
        return false;
    }
    // Noted only after the bridge has opened the library, so a failed move does not send later
    // opens there.
    fVSTHost().RunInOwnBridge(FVSTFileName);
    // The thread inside the stuck copy still runs its library's code: never unloaded.
    FDLLHandle = nullptr;
    // Must be cleared before Start, or the opening calls would all return 0 without reaching the
    // bridge.
    Hung = false;
    Start();
    return true;
}

bool TVSTPlugin::OpenInProcess(const std::string& FileName, bool showError) {
    std::error_code ec;
    // dlopen looks up a name without a slash in the system's library paths; an absolute path makes
    // it load exactly the given file.
    std::filesystem::path path = std::filesystem::absolute(FileName, ec);
    FDLLHandle = ec ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    vst2::EntryFunc entry = FDLLHandle ? FindEntry(FDLLHandle) : nullptr;
    if (!entry) {
        // dlerror is asked only when loading itself failed. A library that loaded but lacks an
        // entry keeps its handle, which the destructor closes.
        if (const char* why = FDLLHandle ? nullptr : dlerror()) ods("dlopen: %s", why);
        ShowError(showError, FileName + " is not a valid VST Plugin!");
        return false;
    }
    try {
        // The plug-in may already call the host back from inside its entry, while PVSTEffect is
        // still nullptr. A HostCallback that is set replaces the standard one.
        PVSTEffect = entry(HostCallback ? HostCallback : &AudioMasterCallback);
    } catch (...) {
        PVSTEffect = nullptr;
        ShowError(showError, FileName + " could not be initialized. Not a valid VST Plugin?");
        return false;
    }
    // An object without the magic or without a dispatcher is no plug-in: nothing of it is
    // called or freed.
    if (PVSTEffect && (PVSTEffect->magic != vst2::kEffectMagic || !PVSTEffect->dispatcher)) {
        ods("%s: entry answered magic %08x, dispatcher %s", FileName.c_str(),
            unsigned(PVSTEffect->magic), PVSTEffect->dispatcher ? "set" : "missing");
        PVSTEffect = nullptr;
        ShowError(showError, FileName + " is not a valid VST Plugin!");
        return false;
    }
    return true;
}

// Ends the effect and leaves both pointers null, so the destructor has nothing left to do after
// it.
void TVSTPlugin::CloseEffect() {
    FnumInputs = FnumOutputs = FnumPrograms = Fversion = -1;
    FuID.clear();
    if (IsProxyEffect(PVSTEffect)) {
        // The host is told first, while the proxy still exists; only then is the proxy freed.
        fVSTHost().CloseBridged(*this);
        FreeProxyEffect(PVSTEffect);
    } else if (PVSTEffect) {
        VSTDispatch(vst2::effClose);
    }
    // Comes after effClose because that call runs code of the library being unloaded. A hung
    // library stays loaded, since a thread may still be inside it.
    if (FDLLHandle && !Hung) dlclose(FDLLHandle);
    FDLLHandle = nullptr;
    PVSTEffect = nullptr;
}

// The common gate for opcodes. It returns 0 when there is no effect, when the plug-in is hung and
// when the dispatcher throws, so a caller cannot tell these cases from a plug-in that answered 0.
// The dispatcher's answer is cut to 32 bits, which is why pointers come back through ptr instead,
// as in GetChunk and GetEditRect.
std::int32_t TVSTPlugin::VSTDispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt) {
    SecureFpu();
    if (!PVSTEffect || Hung) return 0;
    // A bridged proxy has no dispatcher; its calls belong to the bridge client.
    if (IsProxyEffect(PVSTEffect))
        return fVSTHost().BridgeDispatcher(*this, opcode, index, value, ptr, opt);
    try {
        return static_cast<std::int32_t>(
            PVSTEffect->dispatcher(PVSTEffect, opcode, index, value, ptr, opt));
    } catch (...) {
        return 0;
    }
}

// Calls the effect's function directly and so has to test Hung itself. If the function is missing,
// outputs keep what they held.
void TVSTPlugin::Process(float** inputs, float** outputs, std::int32_t frames) {
    if (PVSTEffect && PVSTEffect->process && !Hung)
        PVSTEffect->process(PVSTEffect, inputs, outputs, frames);
}

void TVSTPlugin::ProcessReplacing(float** inputs, float** outputs, std::int32_t frames) {
    if (PVSTEffect && PVSTEffect->processReplacing && !Hung)
        PVSTEffect->processReplacing(PVSTEffect, inputs, outputs, frames);
}

void TVSTPlugin::SetParameter(std::int32_t index, float value) {
    // Stored data may hold a value no plug-in expects; it is left out rather than handed on.
    if (!std::isfinite(value)) {
        ods("%s: parameter %d value %g skipped (not finite)", FVSTFileName.c_str(), index,
            double(value));
        return;
    }
    if (IsProxyEffect(PVSTEffect)) return fVSTHost().BridgedSetParameter(*this, index, value);
    if (PVSTEffect && PVSTEffect->setParameter && !Hung)
        PVSTEffect->setParameter(PVSTEffect, index, value);
}

// Answers 0 when the plug-in cannot be asked, which looks the same as a parameter that stands at
// 0.
float TVSTPlugin::GetParameter(std::int32_t index) {
    if (IsProxyEffect(PVSTEffect)) return fVSTHost().BridgedGetParameter(*this, index);
    if (PVSTEffect && PVSTEffect->getParameter && !Hung)
        return PVSTEffect->getParameter(PVSTEffect, index);
    return 0;
}

// An index the plug-in announced; asking for another could read past its tables.
bool TVSTPlugin::ParamIndexOk(std::int32_t i) const {
    // With FnumParams at 3, indexes 0 to 2 pass; for -1 or 3 the label, display and name getters
    // return an empty text without calling the plug-in.
    return i >= 0 && i < FnumParams;
}

// Plug-in texts: a zeroed buffer, read up to its first zero and never past its end.
std::string TVSTPlugin::TextCall(std::int32_t opcode, std::int32_t index, std::int32_t* result) {
    char buffer[kTextBufferSize] = {};
    // If the call never reaches the plug-in, the buffer stays zeroed and the text is empty. The
    // numeric answer is passed on only to a caller that wants it, such as GetEffectName.
    std::int32_t answer = VSTDispatch(opcode, index, 0, buffer);
    if (result) *result = answer;
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// The program number belongs in value; index stays 0.
void TVSTPlugin::SetProgram(std::int32_t n) {
    VSTDispatch(vst2::effSetProgram, 0, n);
}

std::int32_t TVSTPlugin::GetProgram() {
    return VSTDispatch(vst2::effGetProgram);
}

void TVSTPlugin::SetProgramName(const std::string& name) {
    // The dispatcher takes a writable pointer, so the plug-in gets a zero-ended copy and the
    // caller's string cannot be changed.
    std::string copy = name;
    VSTDispatch(vst2::effSetProgramName, 0, 0, copy.data());
}

std::string TVSTPlugin::GetProgramName() {
    return TextCall(vst2::effGetProgramName, 0, nullptr);
}

std::string TVSTPlugin::GetParamLabel(std::int32_t i) {
    return ParamIndexOk(i) ? TextCall(vst2::effGetParamLabel, i, nullptr) : std::string();
}

std::string TVSTPlugin::GetParamDisplay(std::int32_t i) {
    return ParamIndexOk(i) ? TextCall(vst2::effGetParamDisplay, i, nullptr) : std::string();
}

std::string TVSTPlugin::GetParamName(std::int32_t i) {
    return ParamIndexOk(i) ? TextCall(vst2::effGetParamName, i, nullptr) : std::string();
}

void TVSTPlugin::SetSampleRate(float rate) {
    VSTDispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
}

void TVSTPlugin::SetBlockSize(std::int32_t n) {
    VSTDispatch(vst2::effSetBlockSize, 0, n);
}

void TVSTPlugin::MainsChanged(bool on) {
    VSTDispatch(vst2::effMainsChanged, 0, on ? 1 : 0);
}

vst2::ERect TVSTPlugin::GetEditRect() {
    // The plug-in answers with a pointer to a rectangle of its own. It is copied at once, so
    // callers never hold plug-in memory; with no answer they get a default rectangle.
    vst2::ERect* rect = nullptr;
    VSTDispatch(vst2::effEditGetRect, 0, 0, &rect);
    return rect ? *rect : vst2::ERect{};
}

std::int32_t TVSTPlugin::EditOpen(void* window) {
    std::int32_t result = VSTDispatch(vst2::effEditOpen, 0, 0, window);
    // Only an answer above 0 counts as open. EditIdle relies on this flag and sends nothing until
    // then.
    FEditOpen = result > 0;
    return result;
}

void TVSTPlugin::EditClose() {
    VSTDispatch(vst2::effEditClose);
    FEditOpen = false;
}

void TVSTPlugin::EditIdle() {
    if (FEditOpen) VSTDispatch(vst2::effEditIdle);
}

// Returns the byte count and points p at memory that belongs to the plug-in: use or copy it before
// the next call and do not free it. Index 1 asks for the current program, 0 for the whole bank.
// Clearing p first means that a failed call leaves nullptr.
std::int32_t TVSTPlugin::GetChunk(void*& p, bool isPreset) {
    p = nullptr;
    return VSTDispatch(vst2::effGetChunk, isPreset ? 1 : 0, 0, &p);
}

// The cast only fits the dispatcher's signature. The size travels in value, and index selects
// program or bank as in GetChunk.
std::int32_t TVSTPlugin::SetChunk(const void* data, std::int32_t size, bool isPreset) {
    return VSTDispatch(vst2::effSetChunk, isPreset ? 1 : 0, size, const_cast<void*>(data));
}

void TVSTPlugin::ProcessEvents(vst2::VstEvents* events) {
    VSTDispatch(vst2::effProcessEvents, 0, 0, events);
}

void TVSTPlugin::String2Parameter(const std::string& text) {
    std::string copy = text;
    VSTDispatch(vst2::effString2Parameter, 0, 0, copy.data());
}

std::int32_t TVSTPlugin::GetProgramNameIndexed(std::int32_t category, std::int32_t n,
                                               char* buffer) {
    // The order changes here: the program number goes into index and the category into value. The
    // buffer's size is not passed, so the caller must provide enough room; ReadProgramNames uses
    // 300 bytes.
    return VSTDispatch(vst2::effGetProgramNameIndexed, n, category, buffer);
}

void TVSTPlugin::SetBypass(bool on) {
    VSTDispatch(vst2::effSetBypass, 0, on ? 1 : 0);
}

std::string TVSTPlugin::GetEffectName() {
    std::int32_t result = 0;
    std::string text = TextCall(vst2::effGetEffectName, 0, &result);
    // The text counts only with a positive answer, so whatever a plug-in left in the buffer while
    // answering 0 is dropped.
    return result > 0 ? text : std::string();
}

std::string TVSTPlugin::GetVendorString() {
    return TextCall(vst2::effGetVendorString, 0, nullptr);
}

std::string TVSTPlugin::GetProductString() {
    return TextCall(vst2::effGetProductString, 0, nullptr);
}

std::int32_t TVSTPlugin::GetVendorVersion() {
    return VSTDispatch(vst2::effGetVendorVersion);
}

std::int32_t TVSTPlugin::VendorSpecific(std::int32_t index, std::intptr_t value, void* ptr,
                                        float opt) {
    return VSTDispatch(vst2::effVendorSpecific, index, value, ptr, opt);
}

// In VST 2 a positive answer means yes, a negative one no, and 0 that the plug-in does not know.
// The 0 that VSTDispatch returns on failure therefore reads as "does not know".
std::int32_t TVSTPlugin::CanDo(const std::string& text) {
    std::string copy = text;
    return VSTDispatch(vst2::effCanDo, 0, 0, copy.data());
}

vst2::VstParameterProperties TVSTPlugin::GetParameterProperties(std::int32_t i) {
    // Starts zeroed, so a plug-in that does not support the call yields an empty record. The
    // answer itself is not passed on.
    vst2::VstParameterProperties properties{};
    VSTDispatch(vst2::effGetParameterProperties, i, 0, &properties);
    return properties;
}

std::int32_t TVSTPlugin::GetVstVersion() {
    return VSTDispatch(vst2::effGetVstVersion);
}

std::int32_t TVSTPlugin::GetMidiProgramName(vst2::MidiProgramName& record) {
    return VSTDispatch(vst2::effGetMidiProgramName, 0, 0, &record);
}

void TVSTPlugin::BeginLoadBank(vst2::TVstPatchChunkInfo& chunkInfo) {
    VSTDispatch(vst2::effBeginLoadBank, 0, 0, &chunkInfo);
}

void TVSTPlugin::BeginLoadProgram(vst2::TVstPatchChunkInfo& chunkInfo) {
    VSTDispatch(vst2::effBeginLoadProgram, 0, 0, &chunkInfo);
}

void TVSTPlugin::SaveChunk(const std::string& file) {
    void* data = nullptr;
    std::int32_t size = GetChunk(data, false);
    // A negative size, or a size without data, is treated as an empty chunk, so a file of 0 bytes
    // is written rather than reading from a null pointer.
    if (size < 0 || (size > 0 && !data)) size = 0;
    std::string_view bytes(static_cast<const char*>(data), static_cast<std::size_t>(size));
    if (!WriteFileAtomic(file, bytes)) throw std::runtime_error("Could not write " + file);
}

// Throws when the file is missing.
void TVSTPlugin::LoadChunk(const std::string& file) {
    if (!std::filesystem::exists(file)) throw std::runtime_error("Chunkfile does not exists");
    void* current = nullptr;
    std::int32_t size = GetChunk(current, false);
    // A plug-in that yields no chunk of its own is not given one either; the call returns before
    // the file is opened.
    if (size <= 0) return;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // With a current chunk of 1000 bytes and a file of 400, the read stops at 400 and gcount makes
    // SetChunk pass exactly those.
    in.read(bytes.data(), size);
    // A shorter file hands over only the bytes it has.
    SetChunk(bytes.data(), static_cast<std::int32_t>(in.gcount()), false);
}

} // namespace tv
