/*
 * Builds the parts of an item cell as child nodes: the icon is handed in ready made, while the
 * wear bar and bind mark are cloned from templates, which stay unchanged and can serve many cells.
 */
#include "VxItemCell.h"

#include "base/Node.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/LoadingBar.h"

#include <algorithm>

namespace itemcell {

e2d::Sprite* addIcon(e2d::Node* holder, const std::shared_ptr<e2d::Sprite>& icon, float share,
                     const std::string& name, bool nearest)
{
    if (!holder || !icon)
        return nullptr;
    // The filter belongs to the texture, so other sprites drawing from the same texture change
    // with it.
    if (nearest && icon->getTexture())
        icon->getTexture()->setAliasTexParameters();
    const e2d::Size size = holder->getContentSize();
    const float width = icon->getContentSize().width;
    // Guards the division. An icon 64 wide in a holder 80 wide with share 0.8 gets scale 1.
    if (width > 0.f)
        icon->setScale(share * size.width / width);
    icon->setPosition(size.width / 2, size.height / 2);
    if (!name.empty())
        icon->setName(name);
    holder->addChild(icon);
    return icon.get();
}

void addWearBar(e2d::Node* cell, e2d::Node* templ, unsigned wear, int z)
{
    if (!cell || !templ || wear == 0)
        return;
    // Keeps the unsigned subtraction below from wrapping.
    wear = std::min(wear, 65535u);
    e2d::NodePtr bar = templ->clone();
    // Its own name: a lookup of the template by name must never find a copy.
    bar->setName(templ->getName() + "_copy");
    bar->setVisible(true);
    const e2d::Size size = cell->getContentSize();
    bar->setPosition(size.width * 0.5f, size.height * 0.25f);
    // Integer division rounds down, so a wear of 1 already shows 99 percent and 65535 shows 0.
    if (auto* loading = dynamic_cast<e2d::ui::LoadingBar*>(bar.get()))
        loading->setPercent(static_cast<float>((65535u - wear) * 100u / 65535u));
    cell->addChild(bar, z);
}

void addBindMark(e2d::Node* cell, e2d::Node* templ, int z)
{
    if (!cell || !templ)
        return;
    e2d::NodePtr mark = templ->clone();
    mark->setName(templ->getName() + "clone");
    mark->setVisible(true);
    mark->setPosition(19.f, 57.f);
    cell->addChild(mark, z);
}

} // namespace itemcell
