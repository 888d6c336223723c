/*
 * Keeps one 128-entry table of cents offsets per key in step with the tuning in force. That tuning
 * is either eleven edited deviations or an imported SCALA scale seen through its key map, and
 * CreateScaleTuning rewrites the table from whichever of the two UseScalaFile selects. Load comes
 * before the list commands, because it stores the folders and fills the names. Edits made through
 * SetDeviation wait in deviations_ for the next rebuild, and they enter an imported scale only in
 * CloseAndApply, which compares them with the snapshot taken by Shown.
 */
#include "engine/tuning/scale_tuning.h"

#include "core/common.h"
#include "engine/tuning/scala_key_map.h"
#include "engine/tuning/tuning_scales_file.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace tv::engine {
namespace {

// The frequency ratio of one cent: FactorText gives exactly 1 for 0 cents and about 2 for 1200, an
// octave.
constexpr double kCentFactor = 1.000577789;

bool SameName(const std::string& a, const std::string& b) {
    return SameText(a, b);
}

// A small text file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

} // namespace

std::string FactorText(double cents, int decimals) {
    return Format("%.*f", decimals, std::pow(kCentFactor, cents));
}

ScaleTuning::ScaleTuning(std::array<float, 128>& table) : table_(table) {
    ClearScala(ScalaFile);
}

void ScaleTuning::Load(const std::string& dataFolder, const std::string& appFolder) {
    dataFolder_ = dataFolder;
    appFolder_ = appFolder;
    table_.fill(0);
    const TuningScalesFile file(dataFolder_, appFolder_);
    // Entry 0 is reserved for equal temperament and a file entry of that name is dropped, so index
    // 0 can mean read-only. The names after it arrive sorted, which the binary search in
    // SaveScaleTuning relies on.
    names_.assign(1, kEqualTemperament);
    for (const std::string& name : file.Names())
        if (!SameName(name, kEqualTemperament)) names_.push_back(name);
    defaultName_ = kEqualTemperament;
    ClearScala(ScalaFile);
    Select(0);
}

// Looks the name up on each call instead of storing an index, so inserting or erasing names cannot
// leave a stale one. While a SCALA scale is shown the name is empty and the result is -1.
int ScaleTuning::Selected() const {
    if (selectedName_.empty()) return -1;
    for (size_t i = 0; i < names_.size(); ++i)
        if (SameName(names_[i], selectedName_)) return int(i);
    return -1;
}

std::string ScaleTuning::ListText() const {
    return ScalaFile.UseScalaFile ? scalaText_ : selectedName_;
}

int ScaleTuning::DefaultScale() const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (SameName(names_[i], defaultName_)) return int(i);
    return -1;
}

void ScaleTuning::SetReadOnly(bool readOnly) {
    deleteEnabled_ = saveEnabled_ = deviationsEnabled_ = !readOnly;
}

// Drops an imported scale and a remembered missing name before choosing. A valid index reloads the
// deviations from the scales file, so unsaved edits are lost; an index outside the list clears the
// selection and rebuilds from the deviations as they stand.
void ScaleTuning::Select(int index) {
    ClearScala(ScalaFile);
    missingName_.clear();
    mapEnabled_ = false;
    if (index < 0 || size_t(index) >= names_.size()) {
        selectedName_.clear();
        SetReadOnly(true);
        CreateScaleTuning();
        return;
    }
    selectedName_ = names_[size_t(index)];
    SetReadOnly(SameName(selectedName_, kEqualTemperament));
    LoadDeviations(selectedName_);
    CreateScaleTuning();
}

// Values 2.. of the stored tuning are the deviations; the key note's own value is ignored.
// Notes the tuning does not name are equal-tempered.
void ScaleTuning::LoadDeviations(const std::string& name) {
    deviations_.fill(0);
    dCents.fill(0);
    const auto values = TuningScalesFile(dataFolder_, appFolder_).Values(name);
    if (!values) return;
    // Value i belongs to the note i semitones above the key note and goes to slot i - 1. For a
    // stored 0,4,-6 note 1 gets 4, note 2 gets -6 and notes 3 to 11 keep 0.
    for (size_t i = 1; i < values->size() && i <= 11; ++i) {
        const double v = std::isfinite((*values)[i]) ? (*values)[i] : 0;
        deviations_[i - 1] = v;
        dCents[i - 1] = float(v);
    }
}

void ScaleTuning::SetRootKey(int key) {
    rootKey_ = std::clamp(key, 0, 11);
    CreateScaleTuning();
}

void ScaleTuning::CreateScaleTuning() {
    table_.fill(0);
    for (int i = 1; i <= 11; ++i) {
        double d = 0;
        if (ScalaFile.UseScalaFile) {
            // The table holds distances from equal temperament, so a degree at 386.3 cents played
            // by note 4 gives 386.3 - 400 = -13.7. A negative or too large degree has no pitch and
            // leaves 0.
            if (const float* cents = ScalaFile.Degree(ScalaFile.KeyMap[size_t(i)]))
                d = *cents - 100.0 * i;
        } else {
            d = deviations_[size_t(i - 1)];
        }
        // Starts at the lowest key of this pitch class and climbs by octaves: key note 9 and i = 4
        // give keys 1, 13, 25 and so on up to 121. The key note itself is not visited and keeps 0.
        for (int k = (rootKey_ + i) % 12; k < 128; k += 12)
            table_[size_t(k)] = float(d);
    }
}

void ScaleTuning::Shown() {
    ScaleChanged = false;
    shownDeviations_ = deviations_;
}

// Handles just the notes whose deviation differs from the snapshot, so untouched degrees of a
// scale keep their imported cents exactly.
void ScaleTuning::CloseAndApply() {
    TScalaRec& s = ScalaFile;
    for (int i = 1; i <= 11; ++i) {
        const double edit = deviations_[size_t(i - 1)];
        if (edit == shownDeviations_[size_t(i - 1)]) continue;
        ScaleChanged = true;
        if (!s.UseScalaFile) continue;
        // The degree the note plays: the key map's once there is one, else the note's own.
        const int degree = s.hasKeyMap || s.mapChanged ? s.KeyMap[size_t(i)] : i;
        // Turns the deviation back into a pitch above the base: note 4 edited to -13.7 stores
        // 386.3. Every note mapped to this degree reads the new pitch in the rebuild below.
        if (s.Degree(degree)) s.Cents[size_t(degree)] = float(100.0 * i + edit);
    }
    shownDeviations_ = deviations_;
    CreateScaleTuning();
}

void ScaleTuning::ReportSaveFailure() const {
    MessageDlg(Format("Could not save Scale Tuning file: \"%s\".\r\nPlease try again later.",
                      TuningScalesFile(dataFolder_, appFolder_).SavePath().c_str()),
               DlgType::Error, mbOK);
}

// An existing name is overwritten, a new one first joins the list. Only after a successful write
// are the buttons enabled and the choice recorded, by marking the arrangement as changed if there
// is one, else in the program settings.
void ScaleTuning::SaveScaleTuning(const std::string& name) {
    if (name.empty() || SameName(name, kEqualTemperament)) return; // read-only
    if (std::none_of(names_.begin(), names_.end(),
                     [&](const std::string& n) { return SameName(n, name); })) {
        // Searching from the second entry keeps equal temperament in front. This needs a list
        // filled by Load, since begin() + 1 is not valid on an empty one.
        auto at = std::lower_bound(names_.begin() + 1, names_.end(), name,
                                   [](const std::string& a, const std::string& b) {
                                       return strcasecmp(a.c_str(), b.c_str()) < 0;
                                   });
        names_.insert(at, name);
    }
    selectedName_ = name;
    // Slot 0 is the key note and stays 0, which gives the layout LoadDeviations reads back.
    std::array<double, 12> values{};
    for (size_t i = 0; i < 11; ++i)
        values[i + 1] = deviations_[i];
    TuningScalesFile file(dataFolder_, appFolder_);
    if (!file.Write(name, values)) {
        ReportSaveFailure();
        return;
    }
    SetReadOnly(false);
    if (Hooks.HasArrangement()) {
        Hooks.ArrHasChanged();
        return;
    }
    DirectIniFile settings(Common().IniFileName);
    if (Selected() > 0)
        settings.WriteString("Options", "Tuning scale", name);
    else
        settings.DeleteKey("Options", "Tuning scale");
    settings.WriteInteger("Options", "Tuning root key", rootKey_);
}

void ScaleTuning::Delete() {
    if (MessageDlg("Are you sure you want to deletec this Scale from the \"Scales\" file?",
                   DlgType::Confirmation, mbYes | mbCancel) == mrCancel)
        return;
    const int index = Selected();
    if (index <= 0) return; // not in the list, or the read-only "Equal Temperament"
    // The default has to be compared while the name is still in the list, because the index points
    // elsewhere after the erase.
    if (SameName(defaultName_, names_[size_t(index)])) defaultName_ = kEqualTemperament;
    TuningScalesFile file(dataFolder_, appFolder_);
    if (!file.Delete(names_[size_t(index)])) ReportSaveFailure();
    names_.erase(names_.begin() + index);
    // The same index now names the following entry. Deleting the last one steps back: index 5 of
    // six names selects 4 of the remaining five.
    Select(std::min(index, int(names_.size()) - 1));
}

void ScaleTuning::MakeDefault() {
    if (Selected() >= 0) defaultName_ = names_[size_t(Selected())];
}

void ScaleTuning::Reset() {
    Select(0); // "Equal Temperament" is always the first entry
    defaultName_ = kEqualTemperament;
    // Select may have loaded values stored in the file under the name of equal temperament, so
    // both arrays are zeroed after it.
    deviations_.fill(0);
    table_.fill(0);
}

void ScaleTuning::ShowScalaText() {
    selectedName_.clear();
    scalaText_ = "[" + ExtractFileName(ScalaFile.FileName) + "] " + ScalaFile.Desc;
}

void ScaleTuning::OpenScalaScale() {
    const std::string file = Ui().OpenFileDialog("Open SCALA scale file", "*.scl|*.scl",
                                                 ExtractFilePath(ScalaFile.FileName));
    if (!file.empty()) ImportScala(file);
}

// An unreadable file counts as one without pitches, and both end before any state changes.
// Otherwise ScalaFile is filled completely before the key map dialog opens, because the dialog's
// pick list and cells are made from it.
bool ScaleTuning::ImportScala(const std::string& file) {
    const auto text = ReadText(file);
    const ScalaScaleText scale = text ? ReadScalaScale(*text) : ScalaScaleText{};
    if (scale.Pitches.empty()) {
        // Nothing usable: the tuning in force stays.
        MessageDlg(Format("There were %d items in the file!", 0), DlgType::Error, mbOK);
        return false;
    }
    TScalaRec& s = ScalaFile;
    ClearScala(s);
    s.FileName = file;
    s.Desc = scale.Desc;
    s.Octave = scale.Octave;
    s.NumNotes = int32_t(scale.Pitches.size());
    // The base takes index 0, so pitch n of the file sits at index n and Cents holds one entry
    // more than NumNotes.
    s.Cents.assign(1, 0.0f);
    s.Cents.insert(s.Cents.end(), scale.Pitches.begin(), scale.Pitches.end());
    s.UseScalaFile = true;
    ShowScalaText();
    deviations_.fill(0);
    deviationsEnabled_ = true;
    table_.fill(0);
    // Twelve pitches map one to one, note i to degree i, and need no dialog. Other sizes keep the
    // cleared map, in which notes have no degree.
    if (s.NumNotes == 12)
        for (int i = 1; i <= 11; ++i) {
            s.KeyMap[size_t(i)] = int8_t(i);
            deviations_[size_t(i - 1)] = s.Cents[size_t(i)] - 100.0 * i;
        }
    if (scale.BadItems > 0)
        MessageDlg("There were " + std::to_string(scale.BadItems) + " items in the file!",
                   DlgType::Error, mbOK);
    if (!s.Octave)
        MessageDlg("This scale is not octave based and will hence not be repeated!",
                   DlgType::Information, mbOK);
    mapEnabled_ = s.NumNotes != 12;
    deleteEnabled_ = saveEnabled_ = false;
    // Other sizes get no rebuild here: ApplyKeyMap does it, and until then the table keeps the
    // zeros filled in above.
    if (s.NumNotes == 12)
        CreateScaleTuning();
    else if (Hooks.EditKeyMap())
        s.mapChanged = true;
    return true;
}

void ScaleTuning::MapScaleToMidiOctave() {
    if (Hooks.EditKeyMap()) ScalaFile.mapChanged = true;
}

// Degree d sits at index d + 1, behind "Default". The last pitch is not offered: a scale of 7
// pitches lists degrees 0 to 6.
std::vector<std::string> ScaleTuning::KeyMapSelection() const {
    std::vector<std::string> list{"Default"};
    for (int d = 0; d < ScalaFile.NumNotes; ++d)
        if (const float* cents = ScalaFile.Degree(d)) list.push_back(Format("%.6f", *cents));
    return list;
}

// Has to print a degree exactly as KeyMapSelection does, because ApplyKeyMap finds the degree
// again by comparing texts. Without a degree the cell shows the equal-tempered pitch without
// decimals, such as 400 for note 4, which matches no degree in the list.
std::string ScaleTuning::KeyMapCell(int note, int degree) const {
    const float* cents =
        degree >= 0 && degree < ScalaFile.NumNotes ? ScalaFile.Degree(degree) : nullptr;
    return cents ? Format("%.6f", *cents) : Format("%d", 100 * note);
}

std::optional<std::array<std::string, 12>>
ScaleTuning::ReadKeyMapFile(const std::string& file) const {
    const auto text = ReadText(file);
    const ScalaKeyMapText map = ReadScalaKeyMap(text.value_or(""), ScalaFile.NumNotes);
    if (map.Result != ScalaKeyMapText::Check::Ok) {
        MessageDlg(KeyMapErrorText(map), DlgType::Error, mbOK);
        return std::nullopt;
    }
    std::array<std::string, 12> cells;
    for (int i = 1; i <= 11; ++i)
        cells[size_t(i)] = KeyMapCell(i, map.Entries[size_t(i)]);
    return cells;
}

bool ScaleTuning::ApplyKeyMap(const std::array<std::string, 12>& cells,
                              const std::array<std::string, 12>& saved) {
    bool changed = false;
    for (int i = 1; i <= 11; ++i)
        changed = changed || cells[size_t(i)] != saved[size_t(i)];
    if (!changed) return false;
    const std::vector<std::string> selection = KeyMapSelection();
    for (int i = 1; i <= 11; ++i) {
        const std::string& text = cells[size_t(i)];
        // The search skips "Default", and of two degrees with equal text the lower one wins. A
        // match at index 3 of the list means degree 2.
        const auto at = std::find(selection.begin() + 1, selection.end(), text);
        if (at == selection.end()) {
            // A text that matches no degree, "Default" included, stores a negative value, which
            // Degree rejects, so the note plays equal temperament.
            ScalaFile.KeyMap[size_t(i)] = int8_t(-i);
            deviations_[size_t(i - 1)] = 0;
        } else {
            ScalaFile.KeyMap[size_t(i)] = int8_t(at - selection.begin() - 1);
            deviations_[size_t(i - 1)] = GetFloatVal(text) - 100.0 * i;
        }
    }
    CreateScaleTuning();
    return true;
}

} // namespace tv::engine
