#pragma once
// CoverTile: one square of the cover choice, a picture of the conversation
// or the no-photo mark, with a thin border or, when selected, a thick accent
// one. The picture comes from the process-wide thumbnail cache and is asked
// for only when the tile is painted, so a long grid loads what scrolls into view.

#include <QAbstractButton>
#include <QImage>

#include <optional>

#include "Quirewell/sheets/CoverChoices.h"

namespace quirewell {

class CoverTile : public QAbstractButton {
    Q_OBJECT
public:
    // `empty`: a tile without a choice shows only its grey fill (no mark).
    CoverTile(std::optional<CoverChoice> choice, int size, bool selected, bool empty, QWidget* parent = nullptr);

    const std::optional<CoverChoice>& choice() const { return choice_; }
    bool selected() const { return selected_; }
    bool hasPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pictureReady(const QString& guid);
    std::optional<CoverChoice> choice_;
    int size_;
    bool selected_;
    bool empty_;
    QImage picture_;
};

}  // namespace quirewell
