#pragma once
// How a container places a child widget: the linear parameter (gravity across the flow and the
// margin around the child) that list views and linear layouts read.
//
// Threads: GL thread only.

#include <memory>

namespace e2d::ui {

struct Margin {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;

    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const Margin& o) const { return !(*this == o); }
};

class LayoutParameter {
public:
    enum class Type { NONE, LINEAR };

    LayoutParameter() = default;
    explicit LayoutParameter(Type type) : type_(type) {}
    virtual ~LayoutParameter() = default;

    Type getLayoutType() const { return type_; }
    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    virtual std::shared_ptr<LayoutParameter> clone() const {
        return std::make_shared<LayoutParameter>(*this);
    }

private:
    Type type_ = Type::NONE;
    Margin margin_;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    // Where a child sits across the flow: left/right/centre-horizontal in a vertical flow,
    // top/bottom/centre-vertical in a horizontal one. NONE keeps the container's default.
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static std::shared_ptr<LinearLayoutParameter> create() {
        return std::make_shared<LinearLayoutParameter>();
    }
    LinearLayoutParameter() : LayoutParameter(Type::LINEAR) {}

    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    LinearGravity getGravity() const { return gravity_; }
    std::shared_ptr<LayoutParameter> clone() const override {
        return std::make_shared<LinearLayoutParameter>(*this);
    }

private:
    LinearGravity gravity_ = LinearGravity::NONE;
};

using LayoutParameterPtr = std::shared_ptr<LayoutParameter>;

} // namespace e2d::ui
