#pragma once
// The friend's mark and caption windows on X11: tiny frameless, stay-on-top, never-focused windows
// with an alpha channel and an empty input region. The mark draws its symbol in its colour; the
// caption draws its text as plain text on a rounded plate, cut with an ellipsis when too long.
#include "pet/PetDesktop.h"

#include <QFont>
#include <QRasterWindow>
#include <QString>

class QPainter;

namespace pelorix {

class MarkWindow final : public QRasterWindow, public MarkPanel {
  public:
    explicit MarkWindow(bool label);

    WorldRect frame() const override;
    void setFrame(const WorldRect& frame) override;
    void orderFront() override;
    void orderOut() override { hide(); }
    bool visible() const override { return isVisible(); }
    void showSymbol(const MarkSymbol& symbol) override;
    void showCaption(const std::string& text, std::uint32_t color) override;
    WorldPoint fit(const std::string& text) const override;

    // Paints into a painter of the window's size.
    void render(QPainter& painter) const;
    static QFont captionFont();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    bool label_;
    MarkSymbol symbol_;
    QString text_;
    std::uint32_t color_ = 0;
};

} // namespace pelorix
