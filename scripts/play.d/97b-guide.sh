# The newbie guide at a first join (shot 246): a newcomer joins a second local server started
# with --guide, headless, and its first step, the fading story with its picture, is shot while
# it shows. It runs beside the scripted player, on a server and user folder of its own.
newcomer_user="$play/newcomer-user"
newcomer_script="$play/newcomer.script"
newcomer_out="$play/newcomer-devserver.out"
rm -rf "$newcomer_user" "$newcomer_script" "$newcomer_out"
mkdir -p "$newcomer_user"
cat >"$newcomer_script" <<SCRIPT
wait-playing
wait-shown lead_tipbox
wait 3.0
shot $shots/246_lead_tipbox_story.png
SCRIPT
(
  set -euo pipefail
  "$build/tools/devserver/devserver" --quiet --guide --media "$media" --port 0 >"$newcomer_out" \
    2>"$play/newcomer-devserver.log" &
  guide_server=$!
  trap 'kill $guide_server 2>/dev/null || true' EXIT
  address=""
  for _ in $(seq 1 100); do
    address=$(head -n 1 "$newcomer_out" 2>/dev/null || true)
    [ -n "$address" ] && break
    sleep 0.1
  done
  if [ -z "$address" ]; then
    echo "play: the guide's server did not start (see $play/newcomer-devserver.log)" >&2
    exit 1
  fi
  "$bin" --assets "$pack" --user-dir "$newcomer_user" --headless --join "$address" --name newcomer \
    --script "$newcomer_script" >"$play/newcomer.out" 2>&1 || {
    echo "play: the newcomer's script failed (see $play/newcomer.out)" >&2
    exit 1
  }
  echo "play: a newcomer was shown the guide at its first join"
) &
others+=($!)
