// Decoding Ogg Vorbis sample files into 16-bit PCM WAV files with the system's vorbisfile
// library, loaded at run time for each conversion.
#pragma once
#include <functional>
#include <string>

namespace tv {

// Decodes OggFile into WavFile (written under a temporary name in WavFile's folder and renamed
// when complete; an existing WavFile is left alone). True when the library was available and
// the attempt ran: the caller tests whether WavFile exists. A library that cannot be loaded
// is reported in an error box and remembered for the rest of the run.
bool ExtractOgg(const std::string& OggFile, const std::string& WavFile);

// How decoding one file went.
enum class OggDecodeStatus { Done, NotOgg, Failed, NoLibrary };
// Decodes OggFile into OutFile (created or emptied) as a 16-bit PCM WAV file.
OggDecodeStatus DecodeOggFile(const std::string& OggFile, const std::string& OutFile);

// Where the SFZ reader's Ogg samples are decoded: given the ".ogg" file, true when the ".wav"
// beside it exists afterwards. The program installs the bridge's service; an empty one
// restores ExtractOgg in this process.
using TOggExtractor = std::function<bool(const std::string& OggFile)>;
void SetOggExtractor(TOggExtractor extractor);
// The SFZ reader's conversion of OggFile into WavFile (the ".wav" beside it): the installed
// extractor, else the decoding program in a child process (never in this one).
void ExtractOggSample(const std::string& OggFile, const std::string& WavFile);

// Loads / releases the library; loading is true at once while it is loaded.
bool LoadVorbisFileLib();
void UnloadVorbisFileLib();

// Whether loading the library has failed in this run.
bool OggDecodingFailed();

// Tests: the library name to load ("libvorbisfile.so.3"), and forgetting an earlier failure.
void SetVorbisFileLibName(const std::string& name);
// Tests: the decoding program instead of the program folder's (empty: that one).
void SetOggDecodeProgram(const std::string& program);
void ResetOggDecodingFailed();

} // namespace tv
