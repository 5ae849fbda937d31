#pragma once
// BoxedVector<T>: a vector one pointer wide, whose elements live on the heap
// only once there are any. For lists that most of a large number of values
// leave empty (a message's links, attachments, reactions, edits). It reads
// like std::vector<T> and turns into one where one is wanted; copies copy the
// elements.

#include <initializer_list>
#include <memory>
#include <vector>

namespace quirewell {

template <class T>
class BoxedVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    BoxedVector() noexcept = default;
    BoxedVector(std::initializer_list<T> values) : BoxedVector(std::vector<T>(values)) {}
    BoxedVector(std::vector<T>&& values)
        : values_(values.empty() ? nullptr : std::make_unique<std::vector<T>>(std::move(values))) {}
    BoxedVector(const std::vector<T>& values)
        : values_(values.empty() ? nullptr : std::make_unique<std::vector<T>>(values)) {}
    BoxedVector(const BoxedVector& other) : BoxedVector(other.vector()) {}
    BoxedVector(BoxedVector&&) noexcept = default;
    BoxedVector& operator=(BoxedVector other) noexcept {
        values_.swap(other.values_);
        return *this;
    }

    const std::vector<T>& vector() const { return values_ ? *values_ : none(); }
    operator const std::vector<T>&() const { return vector(); }

    bool empty() const noexcept { return !values_ || values_->empty(); }
    size_t size() const noexcept { return values_ ? values_->size() : 0; }
    const T* begin() const noexcept { return values_ ? values_->data() : nullptr; }
    const T* end() const noexcept { return begin() + size(); }
    T* begin() noexcept { return values_ ? values_->data() : nullptr; }
    T* end() noexcept { return begin() + size(); }
    const T& operator[](size_t i) const { return (*values_)[i]; }
    T& operator[](size_t i) { return (*values_)[i]; }
    const T& front() const { return values_->front(); }
    const T& back() const { return values_->back(); }
    T& front() { return values_->front(); }
    T& back() { return values_->back(); }

    void push_back(const T& value) { grown().push_back(value); }
    void push_back(T&& value) { grown().push_back(std::move(value)); }
    template <class... Arguments>
    T& emplace_back(Arguments&&... arguments) {
        return grown().emplace_back(std::forward<Arguments>(arguments)...);
    }
    void clear() noexcept { values_.reset(); }

    friend bool operator==(const BoxedVector& a, const BoxedVector& b) { return a.vector() == b.vector(); }
    friend bool operator==(const BoxedVector& a, const std::vector<T>& b) { return a.vector() == b; }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> none;
        return none;
    }
    std::vector<T>& grown() {
        if (!values_) values_ = std::make_unique<std::vector<T>>();
        return *values_;
    }

    std::unique_ptr<std::vector<T>> values_;
};

}  // namespace quirewell
