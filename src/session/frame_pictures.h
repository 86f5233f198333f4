#pragma once
// Which refresh is a demo frame's picture. Frames are counted by the demo's keyboard polls, one
// at the end of each frame; the picture of frame k is the first refresh composed after the k-th
// poll, the first one that shows the page drawn in that frame.

namespace quor::session {

class FramePictures {
 public:
  // Whether a refresh composed after `polls` polls is the picture of frame `polls`.
  bool is_picture(long polls) const { return polls > last_; }
  void taken(long polls) { last_ = polls; }
  // The run was put back to the end of frame `polls` (a snapshot): its picture comes next.
  void rewound(long polls) { last_ = polls - 1; }

 private:
  long last_ = 0;
};

}  // namespace quor::session
