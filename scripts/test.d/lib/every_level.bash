# Sourced by the level scripts: prove_every_level DIR runs `prove K FPS` (defined by the script)
# for every built-in level at 30 and 60 fps, as many at once as there are cores, each into its
# own result file in DIR; prints the results in order and fails unless every one said "ok".
prove_every_level() {
  local work=$1 k fps status=0
  for k in $(seq 1 31); do
    for fps in 30 60; do
      while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
      prove "$k" "$fps" >"$work/result-$k-$fps" 2>&1 &
    done
  done
  wait
  # A proof passed only if it said so: a result without its "ok" line is a failure too.
  for k in $(seq 1 31); do
    for fps in 30 60; do
      cat "$work/result-$k-$fps"
      grep -q '^ok ' "$work/result-$k-$fps" || status=1
    done
  done
  return $status
}
