#pragma once
// The listeners of an event, held weakly and called synchronously, in the order they
// subscribed, on the thread that raises the event.
//
//   class RowListener {
//    public:
//     virtual ~RowListener() = default;
//     virtual void RowAdded(int32_t row) = 0;
//   };
//
//   EventSource<RowListener> rowAdded;
//   rowAdded.Subscribe(listener);                              // a shared_ptr<RowListener>
//   rowAdded.Raise([](RowListener& l) { l.RowAdded(7); });
//
// The source holds no strong reference: a listener that has been destroyed is skipped and
// forgotten, and an owner that listens to what it owns makes no cycle. While an event is
// being raised a listener may subscribe or unsubscribe, itself or another: one that leaves
// before its turn is not called, one that joins is called from the next event on. A listener
// that throws ends the raise, and the exception reaches the raiser. The source must outlive
// its own Raise call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cvkit {

template <class Listener>
class EventSource {
 public:
  // Adds `listener` after the others. A listener that is subscribed already keeps its place
  // and is still called once per event; a null one is ignored.
  void Subscribe(const std::shared_ptr<Listener>& listener) {
    if (!listener || IndexOf(listener.get()) != kAbsent) return;
    slots_.push_back(Slot{listener, listener.get(), false});
  }

  // Removes `listener`; nothing happens when it is not subscribed. Takes a plain pointer so
  // that a listener can unsubscribe itself (`source.Unsubscribe(this)`).
  void Unsubscribe(const Listener* listener) {
    const std::size_t at = IndexOf(listener);
    if (at == kAbsent) return;
    slots_[at].removed = true;
    if (raising_ == 0) Compact();
  }
  void Unsubscribe(const std::shared_ptr<Listener>& listener) { Unsubscribe(listener.get()); }

  // Calls `notify(listener)` for each live listener, in subscription order.
  template <class Notify>
  void Raise(Notify&& notify) {
    RaiseScope scope(*this);
    // Listeners that subscribe meanwhile land after `count` and wait for the next event; the
    // vector may grow, so slots are reached by index only.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (slots_[i].removed) continue;
      std::shared_ptr<Listener> alive = slots_[i].listener.lock();
      if (!alive) {
        slots_[i].removed = true;
        continue;
      }
      notify(*alive);
    }
  }

  // The number of subscribed listeners that are alive.
  int32_t Count() const {
    int32_t live = 0;
    for (const Slot& slot : slots_)
      if (!slot.removed && !slot.listener.expired()) ++live;
    return live;
  }

 private:
  struct Slot {
    std::weak_ptr<Listener> listener;
    const Listener* address;  // to find a listener by pointer while it is alive
    bool removed;
  };

  // Compacts the slots when the outermost Raise ends, however it ends.
  class RaiseScope {
   public:
    explicit RaiseScope(EventSource& source) : source_(source) { ++source_.raising_; }
    ~RaiseScope() {
      if (--source_.raising_ == 0) source_.Compact();
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;

   private:
    EventSource& source_;
  };

  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

  // The slot of a live, subscribed `listener`. A dead listener's address may have been
  // reused by a new object, so only live slots count.
  std::size_t IndexOf(const Listener* listener) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].removed && slots_[i].address == listener && !slots_[i].listener.expired())
        return i;
    return kAbsent;
  }

  void Compact() {
    std::erase_if(slots_, [](const Slot& slot) { return slot.removed || slot.listener.expired(); });
  }

  std::vector<Slot> slots_;
  int raising_ = 0;
};

}  // namespace cvkit
