/*
 * Shortens a path for the caption in two passes, first by pixel width and then by character count.
 */
#include "app/caption_path.h"

#include <QFontMetrics>
#include <QString>

namespace tv {
namespace {

constexpr int kMargin = 250;
constexpr qsizetype kMaxChars = 260;

} // namespace

std::string CompactCaptionPath(const QFontMetrics& metrics, int windowWidth,
                               const std::string& path, const std::string& arrPart) {
    const int width =
        windowWidth - metrics.horizontalAdvance(QString::fromStdString(arrPart)) - kMargin;
    QString text = metrics.elidedText(QString::fromStdString(path), Qt::ElideMiddle, width);
    if (text.size() > kMaxChars) {
        const QString ellipsis(QChar(0x2026));
        // head is (260 - 1) / 2 = 129; with one character for the ellipsis, 130 remain for the
        // tail, which makes exactly 260.
        const qsizetype head = (kMaxChars - 1) / 2;
        text = text.left(head) + ellipsis + text.right(kMaxChars - 1 - head);
    }
    return text.toStdString();
}

} // namespace tv
