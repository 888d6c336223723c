/*
 * Stores one registered form per Synth page in an object parented to the page control, created by
 * the first registration and only looked up by queries.
 */
#include "app/synth_rack/synth_page_forms.h"

#include "app/synth_rack/synth_pages.h"

#include <QPointer>
#include <QTabWidget>

#include <array>

namespace tv {
namespace {

// The registrations, kept by the page control so that they live and die with it.
class SynthPageForms : public QObject {
public:
    explicit SynthPageForms(QObject* parent) : QObject(parent) { setObjectName("SynthPageForms"); }
    std::array<SynthPageForm, kInstrumentsPage + 1> Forms;
    std::array<QPointer<QWidget>, kInstrumentsPage + 1> Alive;
};

SynthPageForms* FormsOf(TMainForm& main, bool create) {
    QTabWidget* pages = SynthPageControlOf(main);
    if (!pages) return nullptr;
    // The class has no Q_OBJECT, so the object name is what tells this child from the page
    // control's other children.
    auto* forms = pages->findChild<SynthPageForms*>("SynthPageForms", Qt::FindDirectChildrenOnly);
    if (!forms && create) forms = new SynthPageForms(pages);
    return forms;
}

bool ValidPage(int page) {
    return page >= kSynthRackPage && page <= kInstrumentsPage;
}

} // namespace

void RegisterSynthPageForm(TMainForm& main, int page, SynthPageForm form) {
    SynthPageForms* forms = FormsOf(main, true);
    if (!forms || !ValidPage(page)) return;
    // The QPointer turns null when the form is destroyed, which the raw pointer inside the
    // registration cannot do.
    forms->Alive[size_t(page)] = form.Form;
    forms->Forms[size_t(page)] = std::move(form);
}

// Null also after the registered form was destroyed. The result points into the stored array, so a
// later registration for the page overwrites what it shows.
const SynthPageForm* SynthPageFormOf(TMainForm& main, int page) {
    SynthPageForms* forms = FormsOf(main, false);
    if (!forms || !ValidPage(page) || !forms->Alive[size_t(page)]) return nullptr;
    return &forms->Forms[size_t(page)];
}

} // namespace tv
