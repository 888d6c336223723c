// One hosted VST 2.x plug-in: loading the library and calling its entry, the dispatcher calls
// the program uses, parameter access, audio processing and the chunk helpers. Every dispatcher
// call goes through VSTDispatch, which masks floating-point exceptions and swallows a throwing
// plug-in's exception.
#pragma once
#include "platform/message_sink.h"
#include "vst/abi/vst2.h"
#include "vst/dll_type.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class SharedSection;
class TByteStream;
struct TFXPreset;

class TVSTPlugin {
public:
    TVSTPlugin();
    virtual ~TVSTPlugin();
    TVSTPlugin(const TVSTPlugin&) = delete;
    TVSTPlugin& operator=(const TVSTPlugin&) = delete;

    // aDLLType TINVALID: the type is read from the file. showError allows error boxes.
    bool Open(const std::string& FileName, TDLLType aDLLType, bool showError);
    // Closes the plug-in; the object can be opened again.
    void CloseEffect();
    // For a plug-in of this bitness that hung: the same object opened again in the bridge of
    // this bitness, and from then on every open of its library. The stuck copy is never
    // called again and its library stays loaded. False (and still hung) when that bridge
    // cannot open it.
    bool MoveToOwnBridge();

    virtual std::int32_t VSTDispatch(std::int32_t opcode, std::int32_t index = 0,
                                     std::intptr_t value = 0, void* ptr = nullptr, float opt = 0);

    // The plug-in's state (chunk or parameter floats) through the bridge into data, which the
    // caller owns; its size in bytes, 0 on failure.
    std::int32_t GetParsBridged(std::vector<std::uint8_t>& data);

    // Direct calls of the process functions; a missing function leaves outputs untouched.
    void Process(float** inputs, float** outputs, std::int32_t frames);
    void ProcessReplacing(float** inputs, float** outputs, std::int32_t frames);
    void SetParameter(std::int32_t index, float value);
    float GetParameter(std::int32_t index);

    void SetProgram(std::int32_t n);
    std::int32_t GetProgram();
    void SetProgramName(const std::string& name);
    std::string GetProgramName();
    std::string GetParamLabel(std::int32_t i);
    std::string GetParamDisplay(std::int32_t i);
    std::string GetParamName(std::int32_t i);
    void SetSampleRate(float rate);
    void SetBlockSize(std::int32_t n);
    void MainsChanged(bool on);
    vst2::ERect GetEditRect();
    std::int32_t EditOpen(void* window);
    void EditClose();
    void EditIdle();
    // p receives the plug-in's own buffer; the result is its size in bytes.
    std::int32_t GetChunk(void*& p, bool isPreset);
    std::int32_t SetChunk(const void* data, std::int32_t size, bool isPreset);
    void ProcessEvents(vst2::VstEvents* events);
    void String2Parameter(const std::string& text);
    std::int32_t GetProgramNameIndexed(std::int32_t category, std::int32_t n, char* buffer);
    void SetBypass(bool on);
    std::string GetEffectName();
    std::string GetVendorString();
    std::string GetProductString();
    std::int32_t GetVendorVersion();
    std::int32_t VendorSpecific(std::int32_t index, std::intptr_t value, void* ptr, float opt);
    std::int32_t CanDo(const std::string& text);
    vst2::VstParameterProperties GetParameterProperties(std::int32_t i);
    std::int32_t GetVstVersion();
    std::int32_t GetMidiProgramName(vst2::MidiProgramName& record);
    void BeginLoadBank(vst2::TVstPatchChunkInfo& chunkInfo);
    void BeginLoadProgram(vst2::TVstPatchChunkInfo& chunkInfo);
    // The bank chunk to a new file, and back from one (throws when the file is missing).
    void SaveChunk(const std::string& file);
    void LoadChunk(const std::string& file);

    // Program (FXP) and bank (FXB) files, in fx_files.cpp. The file forms of the program
    // write through a temporary file; a failed load from a file shows one error box.
    bool SavePreset(const std::string& FileName);
    void SavePreset(TByteStream& Stream);
    bool LoadPreset(const std::string& FileName);
    bool LoadPreset(TByteStream& Stream);
    // Selects program index and reads its name and parameter values.
    void GetPreset(std::int32_t index, TFXPreset& preset);
    void SaveBank(TByteStream& Stream);
    bool LoadBank(TByteStream& Stream);
    bool LoadBank(const std::string& FileName);

    void* FDLLHandle = nullptr;
    std::string FVSTFileName;
    std::int32_t FnumInputs = 0;
    std::int32_t FnumOutputs = 0;
    std::int32_t FnumPrograms = 0;
    std::int32_t FnumParams = 0;
    std::int32_t Fversion = 0;
    std::string FuID;
    bool FEditOpen = false;
    std::uint16_t BridgeID = 0;
    std::uint16_t Instance = 0;
    std::int16_t Bus = 0;
    MsgHandle EditWindow = 0; // the editor window's message handle, 0 when none
    bool UseBridge = false;
    // Bridged by the bridge of this bitness, after it hung in the program.
    bool OwnBridge = false;
    bool BridgeIsValid = false;
    // Stuck in a call that was abandoned: nothing of it is called again, and its library
    // stays loaded for the rest of the run.
    std::atomic<bool> Hung{false};
    bool inUse = false;
    bool isSynth = false;
    bool hasProgChunks = false;
    bool CanReplacing = false;
    bool HasEditor = false;
    bool isVST3 = false;
    TDLLType DLLType = T32BIT;
    vst2::AEffect* PVSTEffect = nullptr;
    std::int16_t xpos = 0;
    std::int16_t ypos = 0;
    bool chk = false;
    bool replace = false;
    std::int16_t MixVal = 0;

    // The callback handed to the plug-in's entry (the bridge hands its own).
    vst2::AudioMasterCallbackFunc HostCallback = nullptr;

    // Bridged only: the last state fetched (what effGetChunk hands out), the bridge that
    // opened the plug-in, its sections and its editor rectangle copied out of the control block.
    std::vector<std::uint8_t> chunk;
    std::uintptr_t BridgeOwner = 0;
    std::unique_ptr<SharedSection> FileMemEvents;
    std::unique_ptr<SharedSection> FileMemProcess;
    vst2::ERect BridgedRect{};
    // The block size this bridged plug-in was last told.
    std::int32_t BridgeBlockSize = 0;

private:
    bool OpenInProcess(const std::string& FileName, bool showError);
    bool OpenBridged(const std::string& FileName, bool showError);
    // Takes the counts, id and flags of PVSTEffect and opens it with the host's values.
    void Start();
    bool ParamIndexOk(std::int32_t i) const;
    // The plug-in's text whatever the dispatcher answered (many answer non-zero with a
    // good text); result takes the answer.
    std::string TextCall(std::int32_t opcode, std::int32_t index, std::int32_t* result);
};

} // namespace tv
