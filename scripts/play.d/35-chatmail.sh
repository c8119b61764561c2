# Chat and mail: a second player, so that two players meet in the world and trade world and
# private lines and a mail (shots 150 to 154, from both sides). It runs headless, on the
# software driver, with its own user folder and account, joining the same server once the
# scripted player has reached the chat part's timed notice ("/notice", which the server logs);
# the two scripts then wait for each other's lines ("wait-chat").
second_user="$play/second-user"
second_script="$play/second.script"
rm -rf "$second_user" "$second_script"
mkdir -p "$second_user"
(
  set -euo pipefail
  log="$play/devserver.log"
  # The scripted player logs in, plays the HUD's part and the chat part's first half first.
  for _ in $(seq 1 1200); do
    grep -q ": a notice of " "$log" 2>/dev/null && break
    sleep 0.25
  done
  if ! grep -q ": a notice of " "$log"; then
    echo "play: the second player never saw the first reach the chat part" >&2
    exit 1
  fi
  first=$(sed -n 's/^client [0-9]*: created the role //p' "$log" | head -n 1)
  second="friend$(date +%s | tail -c 6)"
  digest=$(printf '%s' secret2 | md5sum | cut -d' ' -f1)
  reply=$(curl -fsS "${http}reg/?user=$second&pwd=$digest")
  accid=$(printf '%s' "$reply" | sed -n 's/.*"accid":"\([^"]*\)".*/\1/p')
  token=$(printf '%s' "$reply" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
  if [ -z "$first" ] || [ -z "$accid" ] || [ -z "$token" ]; then
    echo "play: the second player has no account or no one to meet" >&2
    exit 1
  fi
  cat >"$second_script" <<SCRIPT
# A new role, straight into the world past the login screens.
wait-shown create_role
wait 1
tap create_role create_role_enter
wait-playing
wait-drawn
chat Hello! Just got here.
wait-chat Welcome to the spawn
tell $first Want a hand with the build?
wait-chat Sure, the wall
wait 0.5
tap main chat_panel
wait-shown chat
wait 0.8
shot $shots/151_chat_second_player.png
tap chat btn_close
wait-hidden chat
# The first player is this one's recent partner now.
chat /show chat_enter_name
wait-shown chat_enter_name
wait 0.8
shot $shots/153_chat_enter_name_second_player.png
tap chat_enter_name btn_close
wait-hidden chat_enter_name
# The bag's dirt (slot 1), mailed.
chat /mail $first 1 Dirt for the wall's footing
chat Sent you a parcel: check your mail
wait-chat Got the parcel
wait 0.5
SCRIPT
  # No account service or server list: it joins past the login screens, and the server
  # list's notice would open over its world at a moment of its own.
  "$bin" --assets "$pack" --user-dir "$second_user" --headless --join "$game" --name "$accid" \
    --token "$token" --script "$second_script" >"$play/second.out" 2>&1 || {
    echo "play: the second player's script failed (see $play/second.out)" >&2
    exit 1
  }
  echo "play: a second player, $second, met $first (its log: $second_user/voxelheim.log)"
) &
others+=($!)
