' expect: No workfile exists
smpl 1981 1990 ' stops here
